#pragma once
// A scratch folder on another file system than the other scratch folders:
// /dev/shm is a memory file system, the temporary folder is on the disk.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zamo::test {

class OtherFileSystemDir {
public:
    OtherFileSystemDir() {
        std::string pattern = "/dev/shm/zamo-test-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~OtherFileSystemDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // Empty when it could not be made.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Why it cannot stand for another file system than `other`; empty when it can.
    std::string Unusable(const std::string& other) const {
        if (path_.empty()) return "cannot make a folder in /dev/shm";
        struct stat a {
        }, b{};
        if (stat(path_.c_str(), &a) != 0 || stat(other.c_str(), &b) != 0) return "cannot read the file systems";
        if (a.st_dev == b.st_dev)
            return "/dev/shm and " + other + " are on one file system: this machine has no second";
        return {};
    }

private:
    std::string path_;
};

}  // namespace zamo::test
