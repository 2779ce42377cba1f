#pragma once
// A folder that runs out of room: a real tmpfs of a few hundred kilobytes
// mounted on a scratch folder when this process may mount one (root with
// the right to mount, as on a CI machine that is not a locked-down
// container); otherwise a stand-in, the process's file-size limit
// (RLIMIT_FSIZE) for as long as the object lives, under which a write past
// the limit fails with EFBIG where a full disk gives ENOSPC.

#include <sys/resource.h>

#include <cstddef>
#include <string>

namespace zamo::test {

class FullDisk {
public:
    explicit FullDisk(std::size_t bytes);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    std::string operator/(const std::string& name) const { return folder_ + "/" + name; }
    const std::string& folder() const { return folder_; }
    // "tmpfs" or "RLIMIT_FSIZE": the tests print which one they ran on.
    const char* kind() const { return mounted_ ? "tmpfs" : "RLIMIT_FSIZE"; }
    // What a save reports when it runs out of room here.
    std::string reason() const { return mounted_ ? "磁盘空间不足" : "文件超过了系统允许的大小"; }

private:
    std::string folder_;
    bool mounted_ = false;
    rlimit oldLimit_{};
};

}  // namespace zamo::test
