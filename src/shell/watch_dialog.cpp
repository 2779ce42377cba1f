/*
 * Builds the watch-folder dialog and the two rules it rests on. SuggestedWatchFolders names the
 * done and failed folders beside a watched one, and WatchFoldersProblem says what keeps a set of
 * folders from being used. The dialog's three folder rows, settle time and optional poll interval
 * are read back through folders(), and accept refuses to close while WatchFoldersProblem reports a
 * problem.
 */
#include "shell/watch_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/file_dialog.h"

namespace zamo {

WatchFolders SuggestedWatchFolders(const QString& in) {
    WatchFolders folders;
    folders.in = in;
    // For example, "D:/pics/" is cleaned to "D:/pics", which gives "D:/pics_完成" and "D:/pics_失败".
    // An empty folder leaves done and failed empty.
    const QString base = QDir::cleanPath(in);
    if (!in.isEmpty()) {
        folders.done = base + QStringLiteral("_完成");
        folders.failed = base + QStringLiteral("_失败");
    }
    return folders;
}

QString WatchFoldersProblem(const WatchFolders& f) {
    // Only the watched folder must exist; the checks run in order, so a missing watched folder is
    // reported first.
    if (f.in.isEmpty() || !QFileInfo(f.in).isDir()) return QStringLiteral("请选择一个存在的文件夹作为监视的文件夹。");
    // The other two need only be non-empty. Whether they exist or differ from each other is not
    // checked here.
    if (f.done.isEmpty() || f.failed.isEmpty()) return QStringLiteral("请设置处理成功和失败的原图片移到的文件夹。");
    return {};
}

WatchDialog::WatchDialog(const WatchFolders& start, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WatchDialog"));
    setWindowTitle(QStringLiteral("监视文件夹"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("用当前的设置处理监视的文件夹中已有的和此后放入的每张图片。\n"
                                            "图片写完并保持不变一段时间后才处理;处理后原图片移出监视的文件夹。"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    in_ = FolderRow(QStringLiteral("监视的文件夹:"), QStringLiteral("txtWatchIn"), start.in, form);
    done_ = FolderRow(QStringLiteral("成功后原图片移到:"), QStringLiteral("txtWatchDone"), start.done, form);
    failed_ = FolderRow(QStringLiteral("失败后原图片移到:"), QStringLiteral("txtWatchFailed"), start.failed, form);
    // A watched folder chosen first suggests the other two beside it.
    connect(in_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const WatchFolders suggested = SuggestedWatchFolders(text);
        done_->setText(suggested.done);
        failed_->setText(suggested.failed);
    });

    settle_ = new QDoubleSpinBox(this);
    settle_->setObjectName(QStringLiteral("spinWatchSettle"));
    // Seconds from 0 to 3600 in tenths; folders() turns them into milliseconds, so 2.5 becomes
    // 2500 ms.
    settle_->setRange(0, 3600);
    settle_->setDecimals(1);
    settle_->setSuffix(QStringLiteral(" 秒"));
    settle_->setValue(start.settle.count() / 1000.0);
    form->addRow(QStringLiteral("文件保持不变:"), settle_);

    auto* pollRow = new QHBoxLayout;
    pollOn_ = new QCheckBox(QStringLiteral("定时扫描(用于网络共享等不报告变化的文件夹),每"), this);
    pollOn_->setObjectName(QStringLiteral("chkWatchPoll"));
    poll_ = new QDoubleSpinBox(this);
    poll_->setObjectName(QStringLiteral("spinWatchPoll"));
    poll_->setRange(0.1, 3600);
    poll_->setDecimals(1);
    poll_->setSuffix(QStringLiteral(" 秒"));
    // Without a starting poll interval the box shows 5 seconds.
    poll_->setValue(start.poll ? start.poll->count() / 1000.0 : 5);
    pollOn_->setChecked(start.poll.has_value());
    // A disabled box keeps its value. Unchecking only stops folders() from reporting it.
    poll_->setEnabled(start.poll.has_value());
    connect(pollOn_, &QCheckBox::toggled, poll_, &QWidget::setEnabled);
    pollRow->addWidget(pollOn_);
    pollRow->addWidget(poll_);
    pollRow->addStretch();
    layout->addLayout(pollRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("开始监视"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(560);
}

QLineEdit* WatchDialog::FolderRow(const QString& label, const QString& name, const QString& text, QFormLayout* form) {
    auto* row = new QHBoxLayout;
    auto* box = new QLineEdit(text, this);
    box->setObjectName(name);
    auto* browse = new QPushButton(QStringLiteral("浏览..."), this);
    connect(browse, &QPushButton::clicked, this, [this, box] {
        // The folder dialog opens at the box's current text.
        QFileDialog dialog(this, QStringLiteral("选择文件夹"), box->text());
        UseInterfaceLocale(dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        box->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
        // setText does not emit textEdited, so it is emitted here. That way a browsed watched
        // folder suggests the other two just as typing does; only the watched row has a handler
        // for it.
        Q_EMIT box->textEdited(box->text());
    });
    row->addWidget(box, 1);
    row->addWidget(browse);
    form->addRow(label, row);
    return box;
}

WatchFolders WatchDialog::folders() const {
    WatchFolders f;
    f.in = in_->text().trimmed();
    f.done = done_->text().trimmed();
    f.failed = failed_->text().trimmed();
    // For example, 0.1 seconds becomes 100 ms.
    f.settle = std::chrono::milliseconds(qRound64(settle_->value() * 1000));
    // Left unchecked, poll stays empty.
    if (pollOn_->isChecked()) f.poll = std::chrono::milliseconds(qRound64(poll_->value() * 1000));
    return f;
}

void WatchDialog::accept() {
    // The check uses the same trimmed values that the caller reads through folders().
    const QString problem = WatchFoldersProblem(folders());
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), problem);
        return;
    }
    QDialog::accept();
}

}  // namespace zamo
