#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace zamo {
namespace fs = std::filesystem;

namespace {

// Temporary files are named ".NAME" + kMarker + "PID-START-XXXXXX": the
// writing process and its start time (in clock ticks since boot), so that a
// process id used again by a later process does not pass for the writer.
constexpr std::string_view kMarker = ".zamo-tmp-";

// Mode of a new file as the user's umask makes it; temporary files start 0600.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = umask(022);
        umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// The start time of process `pid` from /proc, or nothing when it does not run.
std::optional<std::string> StartTimeOf(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) return std::nullopt;
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Field 22 of the line is the start time; the first after the name is field 3.
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field)) return std::nullopt;
    return field;
}

// Read at every save, not kept: a forked child writes under its own name.
std::string OwnTag() { return std::to_string(getpid()) + "-" + StartTimeOf(getpid()).value_or("0"); }

// Whether the process that named a temporary file still runs; `tag` is what
// follows the marker: "PID-START-XXXXXX", perhaps with more added after it.
bool WriterAlive(std::string_view tag) {
    const std::size_t dash = tag.find('-');
    const std::size_t startEnd = dash == std::string_view::npos ? dash : tag.find('-', dash + 1);
    if (startEnd == std::string_view::npos) return true;  // not ours to judge
    long pid = 0;
    const auto [end, ec] = std::from_chars(tag.data(), tag.data() + dash, pid);
    if (ec != std::errc() || end != tag.data() + dash || pid <= 0) return true;
    const std::optional<std::string> start = StartTimeOf(pid);
    return start && *start == tag.substr(dash + 1, startEnd - dash - 1);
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
        case EFBIG: return SaveError("文件超过了系统允许的大小");
        default: return SaveError("写入文件失败");
    }
}

int WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += std::size_t(n);
    }
    return 0;
}

std::optional<TemporaryFile> CreateTemporaryBeside(const std::string& path) {
    const fs::path target(path);
    const std::string pattern = (target.parent_path() / ("." + target.filename().string() +
                                                         std::string(kMarker) + OwnTag() + "-XXXXXX"))
                                    .string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return TemporaryFile{fd, name.data()};
}

std::optional<EngineError> WriteAtomically(const std::string& path,
                                           const std::function<std::optional<EngineError>(int fd)>& write) {
    const std::optional<TemporaryFile> file = CreateTemporaryBeside(path);
    if (!file) return SaveErrorFromErrno(errno);
    const int fd = file->fd;
    const std::string& temp = file->path;

    std::optional<EngineError> error = write(fd);
    // The data must be on the disk before the name points at it: a full disk
    // or a failing device may report only here.
    if (!error && fsync(fd) != 0) error = SaveErrorFromErrno(errno);
    if (close(fd) != 0 && !error) error = SaveErrorFromErrno(errno);
    if (!error && chmod(temp.c_str(), NewFileMode()) != 0) error = SaveErrorFromErrno(errno);
    if (!error && std::rename(temp.c_str(), path.c_str()) != 0) error = SaveErrorFromErrno(errno);
    if (error) unlink(temp.c_str());
    return error;
}

std::optional<EngineError> WriteBytesAtomically(const std::string& path,
                                                const std::vector<std::uint8_t>& bytes) {
    return WriteAtomically(path, [&bytes](int fd) -> std::optional<EngineError> {
        if (const int err = WriteAll(fd, bytes.data(), bytes.size())) return SaveErrorFromErrno(err);
        return std::nullopt;
    });
}

bool IsTemporaryName(const std::string& fileName) {
    return !fileName.empty() && fileName[0] == '.' && fileName.find(kMarker) != std::string::npos;
}

int RemoveDeadTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryName(name)) continue;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        std::string_view tag(name);
        tag.remove_prefix(name.rfind(kMarker) + kMarker.size());
        if (WriterAlive(tag)) continue;
        if (unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace zamo
