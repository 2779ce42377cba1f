#include "watch/file_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/atomic_file.h"

namespace zamo {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxRepeats = 100000;

std::string Reason(int err) { return SaveErrorFromErrno(err).description; }

// Renames `from` to `to` unless `to` exists, as one step; 0 or the errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    // A file system without the flag: a second link claims the name, as one step too.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    return unlink(from.c_str()) == 0 ? 0 : errno;
}

// Renames `from` to the first free NumberedName of `name` in `folder`; the
// new path, or the errno of the failure.
struct Claimed {
    std::string path;
    int error = 0;
};
Claimed RenameToFreeName(const std::string& from, const fs::path& folder, const std::string& name) {
    for (int n = 0; n < kMaxRepeats; ++n) {
        const std::string to = (folder / NumberedName(name, n)).string();
        const int err = RenameNoReplace(from, to);
        if (err != EEXIST) return {to, err};
    }
    return {{}, EEXIST};
}

// Copies the bytes, permissions and modification time of the open `in` to
// `out`, then flushes `out` to disk; 0 or the errno.
int CopyFlushed(int in, int out) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        if (const int err = WriteAll(out, buffer.data(), std::size_t(got))) return err;
    }
    struct stat st {};
    if (fstat(in, &st) != 0) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (fchmod(out, st.st_mode & 07777) != 0 || futimens(out, times) != 0) return errno;
    return fsync(out) == 0 ? 0 : errno;
}

int FlushFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return err;
}

// Another file system: a copy under a temporary name in `folder`, on the
// disk and under its free name before the original is removed.
MovedFile CopyAcross(const std::string& source, const fs::path& folder, const std::string& name) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {source, Reason(errno)};
    const std::optional<TemporaryFile> temp = CreateTemporaryBeside((folder / name).string());
    if (!temp) {
        const int err = errno;
        close(in);
        return {source, Reason(err)};
    }
    int err = CopyFlushed(in, temp->fd);
    close(in);
    if (close(temp->fd) != 0 && err == 0) err = errno;
    Claimed claimed;
    if (err == 0) {
        claimed = RenameToFreeName(temp->path, folder, name);
        err = claimed.error;
    }
    if (err == 0) err = FlushFolder(folder);
    if (err != 0) {
        unlink(temp->path.c_str());
        if (!claimed.path.empty() && claimed.error == 0) unlink(claimed.path.c_str());
        return {source, Reason(err)};
    }
    // The copy is safe on the disk: only now does the original go.
    if (unlink(source.c_str()) != 0) return {claimed.path, "已复制,但无法删除原文件: " + Reason(errno)};
    return {claimed.path, {}};
}

}  // namespace

std::string NumberedName(const std::string& name, int n) {
    if (n == 0) return name;
    const std::size_t dot = name.rfind('.');
    const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, cut) + "_" + std::to_string(n) + name.substr(cut);
}

MovedFile MoveIntoFolder(const std::string& source, const std::string& folder) {
    const std::string name = fs::path(source).filename().string();
    const Claimed renamed = RenameToFreeName(source, folder, name);
    if (renamed.error == EXDEV) return CopyAcross(source, folder, name);
    if (renamed.error != 0) return {source, Reason(renamed.error)};
    return {renamed.path, {}};
}

}  // namespace zamo
