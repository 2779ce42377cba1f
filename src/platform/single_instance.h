#pragma once
// One running copy of the window program per user.

#include <QLockFile>
#include <QString>
#include <memory>

namespace zamo {

// Holds the per-user lock while it lives. `lockPath` defaults to a file in the
// user's runtime folder.
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockPath = DefaultLockPath());
    // False when another copy of the program holds the lock.
    bool acquired() const { return acquired_; }

    static QString DefaultLockPath();
    // A lock file of that name in the user's runtime folder.
    static QString LockPathFor(const QString& fileName);

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

}  // namespace zamo
