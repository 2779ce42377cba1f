#include "shell/upload_space.h"

#include <QDir>

#include "platform/in_background.h"
#include "net/listed_sizes.h"
#include "net/space_contents.h"

namespace zamo {

UploadSpace::UploadSpace(QObject* parent) : QObject(parent) { AbandonTransfers(); }

UploadSpace::~UploadSpace() { AbandonTransfers(); }

void UploadSpace::AbandonTransfers() {
    if (abandon_) *abandon_ = true;
    abandon_ = std::make_shared<std::atomic<bool>>(false);
    options_.abandon = abandon_;
}

void UploadSpace::SetUpHostedAccount(const QString& programFolder, const QString& sysFolder) {
    hosted_ = LoadHostedSpace(QDir(programFolder).filePath(QStringLiteral("sys/hosted.ini")).toStdString());
    account_ = HostedAccount(hosted_);
    InBackground(
        this,
        [space = hosted_, folder = sysFolder.toStdString(), options = options_] {
            return ReadSpaceCapacity(space, folder, options);
        },
        [this](const std::string& capacity) {
            capacity_ = QString::fromStdString(capacity);
            Q_EMIT capacityKnown(capacity_);
        });
}

void UploadSpace::Measure() {
    InBackground(
        this,
        [space = hosted_, options = options_] {
            // An unreachable server counts as an empty folder.
            return UsedMegabytes(ListPersonalFolder(space, options).value_or(FolderListing{}).sizes);
        },
        [this](double used) { Q_EMIT measured(used, SpaceIsFull(used, capacity_.toStdString())); });
}

}  // namespace zamo
