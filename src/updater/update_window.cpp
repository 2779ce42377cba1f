#include "updater/update_window.h"

#include <QLabel>
#include <QPushButton>

#include "updater/update_texts.h"

namespace zamo {

namespace {

constexpr int Px(int twips) { return twips / 15; }

}  // namespace

UpdateWindow::UpdateWindow(UpdaterSetup setup, ReleaseManifest release, UpdateAsker& asker, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), release_(std::move(release)), asker_(asker) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(UpdaterTitle());
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(Px(4680), Px(1800));
    auto* label = new QLabel(UpdateQuestionText(), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(Px(360), Px(360), Px(3960), Px(360));
    yes_ = new QPushButton(QStringLiteral("是"), this);
    yes_->setObjectName(QStringLiteral("Command1"));
    yes_->setGeometry(Px(1080), Px(1080), Px(1095), Px(375));
    yes_->setDefault(true);
    no_ = new QPushButton(QStringLiteral("否"), this);
    no_->setObjectName(QStringLiteral("Command2"));
    no_->setGeometry(Px(2520), Px(1080), Px(1095), Px(375));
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
