#pragma once
// The changes the kernel reports for one folder, read straight from inotify:
// the few calls it takes need no wrapper library, and reading the descriptor
// directly lets one poll() wait for events, a wake-up and a time-out at once.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zamo {

struct FolderEvent {
    enum Kind {
        Closed,      // a file opened for writing was closed
        MovedIn,     // a file was renamed into the folder
        Written,     // a file was written to
        Left,        // a file was removed or renamed away
        Overflow,    // the kernel's queue overflowed: events were lost
        FolderGone,  // the folder itself was removed, renamed or unmounted
    };
    Kind kind;
    std::string name;  // empty for Overflow and FolderGone
};

// A wake-up that another thread, or a signal handler, sends to a waiting loop.
class Waker {
public:
    Waker();
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;
    void Wake();  // async-signal-safe
    int fd() const { return fd_; }

private:
    int fd_;
};

class FolderEvents {
public:
    FolderEvents() = default;
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // Starts watching `folder`; the reason when it cannot.
    std::optional<std::string> Open(const std::string& folder);
    // Waits up to `timeout` (none: until something happens) for events or
    // the waker; returns the events read, none after a time-out or a wake-up.
    std::vector<FolderEvent> Wait(std::optional<std::chrono::milliseconds> timeout, const Waker& waker);

private:
    int fd_ = -1;
};

// Waits up to `timeout` for the waker alone.
void WaitForWaker(std::chrono::milliseconds timeout, const Waker& waker);

}  // namespace zamo
