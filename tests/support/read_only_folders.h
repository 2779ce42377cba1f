#pragma once
// An administrator writes into read-only folders regardless of their
// permissions. A test program that needs read-only folders gives that power
// up before any thread starts (every later thread inherits it), and drops it
// from the bounding set too, so the programs it starts cannot take it back.

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace zamo::test {

// True when a read-only folder is one for this process and its children.
inline bool GiveUpWritingReadOnlyFolders() {
    if (geteuid() != 0) return true;
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    const int cap = CAP_DAC_OVERRIDE;
    data[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
    data[CAP_TO_INDEX(cap)].permitted &= ~CAP_TO_MASK(cap);
    data[CAP_TO_INDEX(cap)].inheritable &= ~CAP_TO_MASK(cap);
    return syscall(SYS_capset, &header, data) == 0;
}

// A shell command started without the administrator's power to read files and
// list folders whatever their permissions (for an administrator, through
// util-linux's setpriv), so closed files are closed to it as to anyone.
inline std::string WithoutReadingClosedFiles(const std::string& command) {
    if (geteuid() != 0) return command;
    return "setpriv --bounding-set -dac_override,-dac_read_search --inh-caps -dac_override,-dac_read_search " + command;
}

}  // namespace zamo::test
