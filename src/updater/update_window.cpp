/*
 * Builds the question window, laid out in twips-based sizes, and runs the whole download inside
 * the "是" click handler, reporting each outcome through the asker. OfferNewerRelease does the
 * fetch and signature check before any window exists, so only a verified, newer release gets a
 * window.
 */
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
    auto* question = MakeControl<QLabel>(this, QStringLiteral("Label1"), {360, 360, 3960, 360},
                                         UpdateQuestionText(QString::fromStdString(release_.version)));
    // The version comes from the manifest, so it is shown as plain text, never read as rich text.
    question->setTextFormat(Qt::PlainText);
    yes_ = MakeControl<QPushButton>(this, QStringLiteral("Command1"), {1080, 1080, 1095, 375}, QStringLiteral("是"));
    yes_->setDefault(true);
    no_ = MakeControl<QPushButton>(this, QStringLiteral("Command2"), {2520, 1080, 1095, 375}, QStringLiteral("否"));
    connect(yes_, &QPushButton::clicked, this, &UpdateWindow::Download);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateWindow::Download() {
    // The buttons are disabled and the window hidden before the download, which runs here until
    // DownloadRelease returns.
    yes_->setEnabled(false);
    no_->setEnabled(false);
    hide();
    asker_.Inform(nullptr, UpdaterTitle(), UpdateInBackgroundText(), BoxIcon::Information);
    ReleaseFault fault = ReleaseFault::None;
    const auto archive = DownloadRelease(setup_, release_, &fault);
    // An unverified archive gets the warning. Any other failure gets the try-later text, because a
    // retry may succeed.
    if (archive)
        asker_.Inform(nullptr, UpdaterTitle(), UpdateDownloadedText(QString::fromStdString(*archive)),
                      BoxIcon::Information);
    else if (fault == ReleaseFault::Unverified)
        asker_.Inform(nullptr, UpdaterTitle(), UpdateUnverifiedText(), BoxIcon::Warning);
    else
        asker_.Inform(nullptr, UpdaterTitle(), UpdateFailedText(), BoxIcon::Information);
    // Accepted only when an archive was placed.
    done(archive ? QDialog::Accepted : QDialog::Rejected);
}

std::unique_ptr<UpdateWindow> OfferNewerRelease(const UpdaterSetup& setup, UpdateAsker& asker) {
    ReleaseFault fault = ReleaseFault::None;
    // When the release is no newer, the fault stays None and nothing is shown.
    const auto release = FindNewerRelease(setup, &fault);
    // A release nobody vouches for is refused aloud; an unreachable server stays silent.
    if (fault == ReleaseFault::Unverified)
        asker.Inform(nullptr, UpdaterTitle(), UpdateUnverifiedText(), BoxIcon::Warning);
    // After an Unverified warning, release is also empty, so no window follows.
    if (!release) return nullptr;
    return std::make_unique<UpdateWindow>(setup, *release, asker);
}

}  // namespace zamo
