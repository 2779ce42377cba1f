/*
 * Makes a scratch folder and tries to mount a size-limited tmpfs on it; when mount fails, it caps
 * the process's file size at the same byte count instead. The destructor undoes whichever was
 * done, then removes the folder.
 */
#include "full_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>

namespace zamo::test {

FullDisk::FullDisk(std::size_t bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zamo-full-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) {
        // A write past the limit would otherwise end the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old limit is saved so the destructor can restore it.
        getrlimit(RLIMIT_FSIZE, &oldLimit_);
        rlimit limit = oldLimit_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::cout << "[ full disk: " << kind() << " ]" << std::endl;
}

FullDisk::~FullDisk() {
    if (mounted_) {
        umount2(folder_.c_str(), MNT_DETACH);
    } else {
        setrlimit(RLIMIT_FSIZE, &oldLimit_);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace zamo::test
