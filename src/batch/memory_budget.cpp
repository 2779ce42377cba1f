/*
 * Shares a byte budget among a run's pictures. Reserve hands out tickets and serves them in order.
 * TryReserve takes a turn only when nobody is queued, and Withhold sets bytes aside outside the
 * queue. A reservation returns its bytes through Release when destroyed, which wakes the waiters.
 */
#include "batch/memory_budget.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zamo {

MemoryBudget::MemoryBudget(std::uint64_t bytes) : total_(bytes) {}

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(other.budget_), bytes_(other.bytes_), withheld_(other.withheld_) {
    // The moved-from reservation gives nothing back, so the bytes are released only once.
    other.budget_ = nullptr;
}

MemoryBudget::Reservation::~Reservation() {
    if (budget_) budget_->Release(bytes_, withheld_);
}

std::optional<MemoryBudget::Reservation> MemoryBudget::Reserve(std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    if (bytes > total_ - withheld_) return std::nullopt;
    const std::uint64_t ticket = nextTicket_++;
    // Only the head of the queue may take bytes, so a large request is not overtaken by smaller
    // ones behind it.
    changed_.wait(lock, [&] { return serving_ == ticket && used_ + bytes <= total_; });
    used_ += bytes;
    // Pass the turn on and wake the others, or the next ticket would wait for a release that may
    // never come.
    ++serving_;
    changed_.notify_all();
    return Reservation(this, bytes, false);
}

std::optional<MemoryBudget::Reservation> MemoryBudget::TryReserve(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    if (serving_ != nextTicket_ || used_ + bytes > total_) return std::nullopt;
    used_ += bytes;
    // The ticket is taken and served at once, keeping both counters equal so later Reserve calls
    // still line up.
    ++nextTicket_;
    ++serving_;
    return Reservation(this, bytes, false);
}

std::optional<MemoryBudget::Reservation> MemoryBudget::Withhold(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    if (used_ + bytes > total_) return std::nullopt;
    used_ += bytes;
    withheld_ += bytes;
    return Reservation(this, bytes, true);
}

std::uint64_t MemoryBudget::available() const {
    std::lock_guard lock(mutex_);
    return total_ - withheld_;
}

void MemoryBudget::Release(std::uint64_t bytes, bool withheld) {
    std::lock_guard lock(mutex_);
    used_ -= bytes;
    if (withheld) withheld_ -= bytes;
    changed_.notify_all();
}

std::uint64_t DefaultMemoryBudget() {
    constexpr std::uint64_t kFloor = 256 * kMegabyte;
    std::ifstream in("/proc/meminfo");
    // "MemAvailable:   8123456 kB"
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // 13 is the length of "MemAvailable:"; 8000000 kB gives 4096000000 bytes, while 400000 kB
        // gives 204800000 and so falls to the 256 MB floor.
        const std::uint64_t kilobytes = std::strtoull(line.c_str() + 13, nullptr, 10);
        return std::max(kFloor, kilobytes * 1024 / 2);
    }
    return kFloor;
}

}  // namespace zamo
