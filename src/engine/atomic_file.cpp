#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace zamo {
namespace fs = std::filesystem;

namespace {

// Mode of a new file as the user's umask makes it; temporary files start 0600.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = umask(022);
        umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

}  // namespace

EngineError SaveError(std::string description) {
    return {FailedStep::Save, kWin32Error, std::move(description)};
}

EngineError SaveErrorFromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return SaveError("输出文件夹不存在");
        case EACCES:
        case EPERM:
        case EROFS: return SaveError("没有写入输出文件夹的权限");
        case ENOSPC:
        case EDQUOT: return SaveError("磁盘空间不足");
        default: return SaveError("写入文件失败");
    }
}

std::optional<EngineError> WriteAtomically(
    const std::string& path, const std::function<std::optional<EngineError>(const std::string&)>& write) {
    const fs::path target(path);
    const std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return SaveErrorFromErrno(errno);
    close(fd);
    const std::string temp(name.data());

    std::optional<EngineError> error = write(temp);
    if (!error && chmod(temp.c_str(), NewFileMode()) != 0) error = SaveErrorFromErrno(errno);
    if (!error && std::rename(temp.c_str(), path.c_str()) != 0) error = SaveErrorFromErrno(errno);
    if (error) unlink(temp.c_str());
    return error;
}

std::optional<EngineError> WriteBytesAtomically(const std::string& path,
                                                const std::vector<std::uint8_t>& bytes) {
    return WriteAtomically(path, [&bytes](const std::string& temp) -> std::optional<EngineError> {
        const int fd = open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return SaveErrorFromErrno(errno);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int err = errno;
                close(fd);
                return SaveErrorFromErrno(err);
            }
            done += std::size_t(n);
        }
        if (close(fd) != 0) return SaveErrorFromErrno(errno);
        return std::nullopt;
    });
}

}  // namespace zamo
