/*
 * Builds and runs the upload settings dialog. Two radio buttons choose the hosted space or an own
 * server. Choosing the own server enables the parameter frame and fills it from the settings store
 * and from the object-storage file beside the settings file. A type chooser switches a stacked
 * widget between the FTP fields and the bucket fields. Confirm then takes the hosted account,
 * stores the FTP fields, or hands over to ConfirmBucket, which checks the fields, resolves
 * credentials and saves the bucket file; the caller reads the outcome through account() and
 * bucket() after accept.
 */
#include "shell/upload_settings_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "batch/s3_upload_keys.h"
#include "net/s3_credentials.h"
#include "platform/button_painter.h"
#include "platform/desktop_open.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "shell/object_storage_file.h"
#include "shell/web_pages.h"

namespace zamo {
namespace {

// The object name is how the field is known elsewhere, for example Text1 or txtBucket.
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

// One row of the bucket form. key is the key in bucketFields_ and in the values passed to
// S3AccountFromKeys; name is the object name; hint becomes the placeholder text.
struct BucketField {
    const char* key;  // the [Upload] key; "Bucket" for the name after "s3://"
    const char* name;
    const char* label;
    const char* hint;
};

// Table order is row order in the form. ChooseOwnServer fills the fields by these same keys
// through bucketFields_.at, so a key renamed here must be renamed there too, or at throws.
constexpr BucketField kBucketFields[] = {
    {"Bucket", "txtBucket", "存储桶:", "shop-pics"},
    {"Endpoint", "txtEndpoint", "服务地址:", "https://oss-cn-hangzhou.aliyuncs.com"},
    {"Region", "txtRegion", "区域:", "us-east-1"},
    {"AccessKey", "txtAccessKey", "AccessKey:", "留空则用环境变量或凭证文件"},
    {"SecretKey", "txtSecretKey", "SecretKey:", ""},
    {"Profile", "txtProfile", "凭证配置:", "default"},
    {"Prefix", "txtPrefix", "前缀:", "pics/2026"},
    {"PublicBase", "txtPublicBase", "公开地址:", "留空则用存储桶的地址"},
    {"Acl", "txtAcl", "ACL:", "留空则不设置"},
    {"CacheControl", "txtCacheControl", "Cache-Control:", "max-age=86400"},
};

}  // namespace

// The bucket file is object-storage.ini in the same folder as the settings file, wherever the
// store keeps it.
UploadSettingsDialog::UploadSettingsDialog(SettingsStore& store, HostedSpace hosted, QString programFolder,
                                           QWidget* parent)
    : QDialog(parent),
      store_(store),
      hosted_(std::move(hosted)),
      programFolder_(std::move(programFolder)),
      objectStoragePath_(
          QFileInfo(store.fileName()).dir().filePath(QStringLiteral("object-storage.ini")).toStdString()) {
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
    // The frame starts disabled to match the hosted choice checked above; only ChooseOwnServer
    // enables it.
    frame1_->setEnabled(false);
    // These example values are shown until ChooseOwnServer overwrites them with the stored ones.
    text1_ = MakeField(frame1_, "Text1", QStringLiteral("ftp://www.yourserver.com"));
    text2_ = MakeField(frame1_, "Text2", QStringLiteral("yourname"));
    text3_ = MakeField(frame1_, "Text3", QStringLiteral("246813"));
    text3_->setEchoMode(QLineEdit::Password);
    text4_ = MakeField(frame1_, "Text4", QStringLiteral("yourDir"));
    kind_ = new QComboBox(frame1_);
    kind_->setObjectName(QStringLiteral("cboKind"));
    kind_->addItems({QStringLiteral("FTP服务器"), QStringLiteral("对象存储(S3兼容)")});
    auto* ftpForm = new QWidget(frame1_);
    forms_ = new QStackedWidget(frame1_);
    // Page 0 is the FTP form and page 1 the bucket form, matching the order of the combo items.
    // Confirm and ChooseOwnServer both treat index 1 as the bucket.
    forms_->addWidget(ftpForm);
    QWidget* bucketForm = MakeBucketForm();
    forms_->addWidget(bucketForm);
    auto* frameLayout = new QVBoxLayout(frame1_);
    auto* kindRow = new QFormLayout;
    kindRow->addRow(QStringLiteral("类型:"), kind_);
    frameLayout->addLayout(kindRow);
    frameLayout->addWidget(forms_);
    // The frame takes the height of the form shown, not of the tallest one.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The hidden page gets an Ignored vertical policy, so the stack no longer counts its
        // height, and adjustSize then shrinks or grows the dialog. Switching to FTP, for example,
        // drops the height of the bucket page's eleven rows.
        for (int i = 0; i < forms_->count(); ++i)
            forms_->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                             i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        forms_->setCurrentIndex(index);
        adjustSize();
    });
    // This is set by hand because addItems already made index 0 current before the connect above,
    // so the lambda has not yet run for the starting page.
    bucketForm->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* fields = new QFormLayout(ftpForm);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addRow(QStringLiteral("FTP地址:"), text1_);
    fields->addRow(QStringLiteral("用户名:"), text2_);
    fields->addRow(QStringLiteral("密码:"), text3_);
    fields->addRow(QStringLiteral("目录:"), text4_);

    auto* ok = MakeButton(this, "Command1", QStringLiteral("确定"));
    auto* cancel = MakeButton(this, "Command2", QStringLiteral("取消"));
    auto* help = MakeButton(this, "Command3", QStringLiteral("帮助"));
    // Enter in any field triggers OK.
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

    // Choosing the hosted space only disables the frame; the entries stay in the boxes.
    connect(opt3V_, &QRadioButton::clicked, this, [this] { frame1_->setEnabled(false); });
    // Each click reloads the fields from the stored values, so edits made before switching away
    // and back are replaced.
    connect(optUser_, &QRadioButton::clicked, this, &UploadSettingsDialog::ChooseOwnServer);
    connect(ok, &QPushButton::clicked, this, &UploadSettingsDialog::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenWebPage(WebPagePath(programFolder_, WebPage::UploadHelp)); });
}

QWidget* UploadSettingsDialog::MakeBucketForm() {
    auto* form = new QWidget(frame1_);
    auto* fields = new QFormLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    for (const BucketField& field : kBucketFields) {
        QLineEdit* edit = MakeField(form, field.name, QString());
        edit->setPlaceholderText(QString::fromUtf8(field.hint));
        // The secret key is masked like the FTP password.
        if (std::string_view(field.key) == "SecretKey") edit->setEchoMode(QLineEdit::Password);
        fields->addRow(QString::fromUtf8(field.label), edit);
        bucketFields_[field.key] = edit;
    }
    pathStyle_ = new QCheckBox(QStringLiteral("路径方式访问(本地服务和部分兼容服务需要)"), form);
    pathStyle_->setObjectName(QStringLiteral("chkPathStyle"));
    fields->addRow(QString(), pathStyle_);
    return form;
}

void UploadSettingsDialog::ChooseOwnServer() {
    frame1_->setEnabled(true);
    text1_->setText(store_.readText(key::FtpName));
    text2_->setText(store_.readText(key::FtpUser));
    text3_->setText(store_.readText(key::FtpPSW));
    text4_->setText(store_.readText(key::FtpDir));
    // When the file holds no account, the bucket fields keep whatever they already show.
    const ObjectStorageChoice stored = LoadObjectStorage(objectStoragePath_);
    if (stored.account) {
        const S3Account& a = *stored.account;
        const std::pair<const char*, std::string> values[] = {{"Bucket", a.bucket},
                                                              {"Endpoint", a.endpoint},
                                                              {"Region", a.region},
                                                              {"AccessKey", a.accessKey},
                                                              {"SecretKey", a.secretKey},
                                                              {"Profile", a.profile},
                                                              {"Prefix", a.prefix},
                                                              {"PublicBase", a.publicBase},
                                                              {"Acl", a.acl},
                                                              {"CacheControl", a.cacheControl}};
        for (const auto& [key, value] : values) bucketFields_.at(key)->setText(QString::fromStdString(value));
        pathStyle_->setChecked(a.pathStyle);
    }
    // A bucket marked as chosen opens on the bucket page, otherwise on FTP. A change of index runs
    // the resize lambda.
    kind_->setCurrentIndex(stored.chosen ? 1 : 0);
    text1_->setFocus();
    // With the text selected, typing replaces the shown server at once.
    text1_->selectAll();
}

void UploadSettingsDialog::Confirm() {
    // The hosted choice leaves the stored FTP keys and the bucket file as they were.
    if (opt3V_->isChecked()) {
        account_ = HostedAccount(hosted_);
        accept();
        return;
    }
    if (kind_->currentIndex() == 1) {
        if (ConfirmBucket()) accept();
        return;
    }
    // Only the first three fields are required. The directory may be empty and goes to FtpDirError
    // as it is.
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
    // The first three keys are written from account_ rather than from the boxes, so the store
    // holds the values the account uses.
    store_.writeText(key::FtpName, QString::fromStdString(account_.server));
    store_.writeText(key::FtpUser, QString::fromStdString(account_.user));
    store_.writeText(key::FtpPSW, QString::fromStdString(account_.password));
    store_.writeText(key::FtpDir, QString::fromStdString(WithoutTrailingSlash(text4_->text().toStdString())));
    // The bucket's fields stay for a later change back, no longer chosen.
    if (const ObjectStorageChoice stored = LoadObjectStorage(objectStoragePath_); stored.chosen)
        SaveObjectStorage(objectStoragePath_, *stored.account, false);
    accept();
}

bool UploadSettingsDialog::ConfirmBucket() {
    // Empty fields are left out, so S3AccountFromKeys sees them as absent. The bucket's name is
    // passed on its own, not among the values.
    std::map<std::string, std::string> values;
    for (const auto& [key, edit] : bucketFields_)
        if (key != "Bucket" && !edit->text().trimmed().isEmpty()) values[key] = edit->text().trimmed().toStdString();
    // PathStyle is always passed, as "1" or "0".
    values["PathStyle"] = pathStyle_->isChecked() ? "1" : "0";
    S3Account bucket;
    auto error = S3AccountFromKeys(bucketFields_.at("Bucket")->text().trimmed().toStdString(), values, bucket);
    S3Account signing = bucket;
    // Each step runs only if the one before gave no error, so the first error found is shown and
    // nothing is saved after a failed step.
    if (!error) error = ResolveS3Credentials(signing, ProcessEnvironment());
    // Credentials from the environment or the shared file are not copied into the stored file.
    if (!error) error = SaveObjectStorage(objectStoragePath_, bucket, true);
    if (error) {
        QMessageBox::critical(this, QStringLiteral("Zamo"), QString::fromStdString(*error));
        return false;
    }
    // bucket() gets the copy with resolved credentials. account_ is not changed on this path.
    bucket_ = signing;
    return true;
}

}  // namespace zamo
