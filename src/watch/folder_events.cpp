/*
 * Turns the kernel's inotify records for one folder into FolderEvent values, and lets another
 * thread cut a wait short through an eventfd. Open must succeed before Wait. Wait polls the
 * inotify descriptor and the waker's together, reads only when the inotify one is ready, and
 * drains everything queued in one call. WaitForWaker serves the polling mode, where no inotify
 * descriptor is opened.
 */
#include "watch/folder_events.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zamo {

namespace {

// No time-out maps to -1, so poll waits until a descriptor is ready. A due time already past gives
// a negative count, which is clamped to 0 so poll returns at once.
int PollTimeout(std::optional<std::chrono::milliseconds> timeout) {
    if (!timeout) return -1;
    return int(std::max<std::chrono::milliseconds::rep>(0, timeout->count()));
}

// The checks run in order of weight. An overflow or the loss of the folder wins over any per-file
// bit in the same mask, and a close wins over a write. Masks with none of these bits give nothing
// and are dropped by Wait.
std::optional<FolderEvent::Kind> KindOf(std::uint32_t mask) {
    if (mask & IN_Q_OVERFLOW) return FolderEvent::Overflow;
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) return FolderEvent::FolderGone;
    if (mask & IN_CLOSE_WRITE) return FolderEvent::Closed;
    if (mask & IN_MOVED_TO) return FolderEvent::MovedIn;
    if (mask & IN_MODIFY) return FolderEvent::Written;
    if (mask & (IN_DELETE | IN_MOVED_FROM)) return FolderEvent::Left;
    return std::nullopt;
}

}  // namespace

// A non-blocking eventfd keeps Wake from ever blocking. If eventfd fails, fd_ stays -1: Wake's
// write then fails, and poll ignores a negative descriptor, so waits run to their time-out.
Waker::Waker() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Waker::~Waker() {
    if (fd_ >= 0) close(fd_);
}

// Wait and WaitForWaker only poll this descriptor and never read it. Once woken, it stays readable
// and every later wait returns at once, which suits a stop that ends the loop.
void Waker::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

FolderEvents::~FolderEvents() {
    if (fd_ >= 0) close(fd_);
}

std::optional<std::string> FolderEvents::Open(const std::string& folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return std::string(std::strerror(errno));
    // IN_ONLYDIR makes the watch fail on anything but a directory. The self events feed
    // FolderGone, and IN_IGNORED, which KindOf also maps there, comes from the kernel when the
    // watch is dropped.
    const std::uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF |
                               IN_MOVE_SELF | IN_ONLYDIR;
    if (inotify_add_watch(fd_, folder.c_str(), mask) < 0) return std::string(std::strerror(errno));
    return std::nullopt;
}

std::vector<FolderEvent> FolderEvents::Wait(std::optional<std::chrono::milliseconds> timeout, const Waker& waker) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {waker.fd(), POLLIN, 0}};
    std::vector<FolderEvent> events;
    // A time-out, a failed poll or a ready waker alone all give an empty list. The caller then
    // re-checks its stop flag and due times.
    if (poll(fds, 2, PollTimeout(timeout)) <= 0 || !(fds[0].revents & POLLIN)) return events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        // The descriptor is non-blocking, so the loop ends once the queue is empty.
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is a header followed by len bytes of NUL-padded name. The name is empty
            // for events on the folder itself and for an overflow.
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (const auto kind = KindOf(e->mask)) events.push_back({*kind, e->len ? std::string(e->name) : ""});
        }
    }
    return events;
}

void WaitForWaker(std::chrono::milliseconds timeout, const Waker& waker) {
    pollfd fd{waker.fd(), POLLIN, 0};
    poll(&fd, 1, PollTimeout(timeout));
}

}  // namespace zamo
