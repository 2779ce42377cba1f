#include "platform/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace zamo {

QString SingleInstance::DefaultLockPath() { return LockPathFor(QStringLiteral("zamo.lock")); }

QString SingleInstance::LockPathFor(const QString& fileName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(fileName);
}

SingleInstance::SingleInstance(const QString& lockPath) : lock_(std::make_unique<QLockFile>(lockPath)) {
    // A lock left by a crashed copy is taken over: QLockFile checks the
    // holder's process id; the stale time only guards against reused ids.
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(0);
}

}  // namespace zamo
