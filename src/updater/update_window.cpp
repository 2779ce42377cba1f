#include "updater/update_window.h"

#include <QLabel>
#include <QPushButton>

#include "platform/twips.h"
#include "updater/update_texts.h"

namespace zamo {

UpdateWindow::UpdateWindow(UpdaterSetup setup, ReleaseManifest release, UpdateAsker& asker, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), release_(std::move(release)), asker_(asker) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(UpdaterTitle());
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(Px(4680), Px(1800));
    MakeControl<QLabel>(this, QStringLiteral("Label1"), {360, 360, 3960, 360}, UpdateQuestionText());
    yes_ = MakeControl<QPushButton>(this, QStringLiteral("Command1"), {1080, 1080, 1095, 375}, QStringLiteral("是"));
    yes_->setDefault(true);
    no_ = MakeControl<QPushButton>(this, QStringLiteral("Command2"), {2520, 1080, 1095, 375}, QStringLiteral("否"));
    connect(yes_, &QPushButton::clicked, this, &UpdateWindow::Download);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateWindow::Download() {
    yes_->setEnabled(false);
    no_->setEnabled(false);
    hide();
    asker_.Inform(nullptr, UpdaterTitle(), UpdateInBackgroundText());
    const auto archive = DownloadRelease(setup_, release_);
    asker_.Inform(nullptr, UpdaterTitle(),
                  archive ? UpdateDownloadedText(QString::fromStdString(*archive)) : UpdateFailedText());
    done(archive ? QDialog::Accepted : QDialog::Rejected);
}

std::unique_ptr<UpdateWindow> OfferNewerRelease(const UpdaterSetup& setup, UpdateAsker& asker) {
    const auto release = FindNewerRelease(setup);
    if (!release) return nullptr;
    return std::make_unique<UpdateWindow>(setup, *release, asker);
}

}  // namespace zamo
