/*
 * Keeps the account uploads go to and the hosted space's capacity. It runs server queries through
 * InBackground and hands the results back as signals. AbandonTransfers swaps in a fresh abandon
 * flag: transfers started earlier see their old flag set, while later ones get a clear one through
 * options_.
 */
#include "shell/upload_space.h"

#include <QDir>

#include "platform/in_background.h"
#include "net/listed_sizes.h"
#include "net/space_contents.h"

namespace zamo {

// With abandon_ still null this only creates the first flag; nothing is set.
UploadSpace::UploadSpace(QObject* parent) : QObject(parent) { AbandonTransfers(); }

UploadSpace::~UploadSpace() { AbandonTransfers(); }

void UploadSpace::AbandonTransfers() {
    // Workers hold copies of options_ that share this flag, so setting it reaches them even after
    // options_ moves on to the new one.
    if (abandon_) *abandon_ = true;
    abandon_ = std::make_shared<std::atomic<bool>>(false);
    options_.abandon = abandon_;
}

void UploadSpace::SetUpHostedAccount(const QString& programFolder, const QString& sysFolder) {
    iniPath_ = QDir(programFolder).filePath(QStringLiteral("sys/hosted.ini"));
    sysFolder_ = sysFolder;
    hosted_ = LoadHostedSpace(iniPath_.toStdString());
    account_ = HostedAccount(hosted_);
    FetchCapacity();
}

void UploadSpace::RefreshHostedSpace() {
    if (iniPath_.isEmpty()) return;
    const HostedSpace space = LoadHostedSpace(iniPath_.toStdString());
    // An unchanged space refetches nothing and keeps the known capacity.
    if (space == hosted_) return;
    // Uploads follow the hosted space unless the user chose an own server.
    if (account_ == HostedAccount(hosted_)) account_ = HostedAccount(space);
    hosted_ = space;
    FetchCapacity();
}

void UploadSpace::FetchCapacity() {
    // The default capacity is reported until the new answer arrives.
    capacity_ = QString::fromLatin1(kDefaultSpaceCapacity);
    InBackground(
        this,
        [space = hosted_, folder = sysFolder_.toStdString(), options = options_] {
            return ReadSpaceCapacity(space, folder, options);
        },
        [this, space = hosted_](const std::string& capacity) {
            // The capacity of a space given up meanwhile is no longer news.
            if (space != hosted_) return;
            capacity_ = QString::fromStdString(capacity);
            Q_EMIT capacityKnown(capacity_);
        });
}

void UploadSpace::Measure() {
    // The ini file is read again first, so the listing uses the current hosted space.
    RefreshHostedSpace();
    InBackground(
        this,
        [space = hosted_, options = options_] {
            // An unreachable server counts as an empty folder.
            return UsedMegabytes(ListPersonalFolder(space, options).value_or(FolderListing{}).sizes);
        },
        [this](double used) { Q_EMIT measured(used, SpaceIsFull(used, capacity_.toStdString())); });
}

}  // namespace zamo
