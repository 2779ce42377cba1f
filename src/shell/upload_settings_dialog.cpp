#include "shell/upload_settings_dialog.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/button_painter.h"
#include "platform/desktop_open.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "shell/web_pages.h"

namespace zamo {
namespace {

QLineEdit* MakeField(QWidget* parent, const char* name, const QString& text) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

UploadSettingsDialog::UploadSettingsDialog(SettingsStore& store, HostedSpace hosted, QString programFolder,
                                           QWidget* parent)
    : QDialog(parent), store_(store), hosted_(std::move(hosted)), programFolder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmFtp"));
    setWindowTitle(QStringLiteral("网络设置"));
    setModal(true);
    InstallButtonPainter(this);

    opt3V_ = new QRadioButton(QStringLiteral("使用Zamo图片空间(免费,无需设置,上传后即可在网页中使用)。"), this);
    opt3V_->setObjectName(QStringLiteral("opt3V"));
    opt3V_->setChecked(true);
    optUser_ = new QRadioButton(QStringLiteral("我自己有空间(仅支持Ftp模式上传及简单调用)。"), this);
    optUser_->setObjectName(QStringLiteral("optUser"));

    frame1_ = new QGroupBox(QStringLiteral("参数设置"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setEnabled(false);
    text1_ = MakeField(frame1_, "Text1", QStringLiteral("ftp://www.yourserver.com"));
    text2_ = MakeField(frame1_, "Text2", QStringLiteral("yourname"));
    text3_ = MakeField(frame1_, "Text3", QStringLiteral("246813"));
    text3_->setEchoMode(QLineEdit::Password);
    text4_ = MakeField(frame1_, "Text4", QStringLiteral("yourDir"));
    auto* fields = new QFormLayout(frame1_);
    fields->addRow(QStringLiteral("FTP地址:"), text1_);
    fields->addRow(QStringLiteral("用户名:"), text2_);
    fields->addRow(QStringLiteral("密码:"), text3_);
    fields->addRow(QStringLiteral("目录:"), text4_);

    auto* ok = MakeButton(this, "Command1", QStringLiteral("确定"));
    auto* cancel = MakeButton(this, "Command2", QStringLiteral("取消"));
    auto* help = MakeButton(this, "Command3", QStringLiteral("帮助"));
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(opt3V_);
    layout->addWidget(optUser_);
    layout->addWidget(frame1_);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(opt3V_, &QRadioButton::clicked, this, [this] { frame1_->setEnabled(false); });
    connect(optUser_, &QRadioButton::clicked, this, &UploadSettingsDialog::ChooseOwnServer);
    connect(ok, &QPushButton::clicked, this, &UploadSettingsDialog::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenWebPage(WebPagePath(programFolder_, WebPage::UploadHelp)); });
}

void UploadSettingsDialog::ChooseOwnServer() {
    frame1_->setEnabled(true);
    text1_->setText(store_.readText(key::FtpName));
    text2_->setText(store_.readText(key::FtpUser));
    text3_->setText(store_.readText(key::FtpPSW));
    text4_->setText(store_.readText(key::FtpDir));
    text1_->setFocus();
    text1_->selectAll();
}

void UploadSettingsDialog::Confirm() {
    if (opt3V_->isChecked()) {
        account_ = HostedAccount(hosted_);
        accept();
        return;
    }
    if (text1_->text().isEmpty() || text2_->text().isEmpty() || text3_->text().isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Zamo"), QStringLiteral("前3个参数设置都不能为空,请检查！"));
        return;
    }
    // The transfer library would resolve ".." itself, so files would land elsewhere than the page says.
    if (const auto error = FtpDirError(text4_->text().toStdString())) {
        QMessageBox::critical(this, QStringLiteral("Zamo"), QString::fromStdString(*error));
        text4_->setFocus();
        return;
    }
    account_ = OwnServerAccount(text1_->text().toStdString(), text2_->text().toStdString(),
                                text3_->text().toStdString(), text4_->text().toStdString());
    store_.writeText(key::FtpName, QString::fromStdString(account_.server));
    store_.writeText(key::FtpUser, QString::fromStdString(account_.user));
    store_.writeText(key::FtpPSW, QString::fromStdString(account_.password));
    store_.writeText(key::FtpDir, QString::fromStdString(WithoutTrailingSlash(text4_->text().toStdString())));
    accept();
}

}  // namespace zamo
