#include "upload_space.h"

#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "listed_sizes.h"

namespace zamo {
namespace {

// Runs `work` on a worker and hands its result to `done` on the window's thread.
template <typename Work, typename Done>
void InBackground(QObject* owner, Work work, Done done) {
    using T = decltype(work());
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, owner, [watcher, done] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

}  // namespace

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
            const std::string folder = PersonalFolder(space);
            const auto entries = FtpListFolder(HostedAccount(space), kHostedRoot + folder, options);
            return UsedMegabytes(SummariseListing(entries.value_or(std::vector<ListedEntry>{}),
                                                  space.hostedWebAddress, folder)
                                     .sizes);
        },
        [this](double used) { Q_EMIT measured(used, SpaceIsFull(used, capacity_.toStdString())); });
}

}  // namespace zamo
