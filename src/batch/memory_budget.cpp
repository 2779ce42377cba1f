#include "batch/memory_budget.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zamo {

MemoryBudget::MemoryBudget(std::uint64_t bytes) : total_(bytes) {}

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(other.budget_), bytes_(other.bytes_) {
    other.budget_ = nullptr;
}

MemoryBudget::Reservation::~Reservation() {
    if (budget_) budget_->Release(bytes_);
}

std::optional<MemoryBudget::Reservation> MemoryBudget::Reserve(std::uint64_t bytes) {
    if (bytes > total_) return std::nullopt;
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    changed_.wait(lock, [&] { return serving_ == ticket && used_ + bytes <= total_; });
    used_ += bytes;
    ++serving_;
    changed_.notify_all();
    return Reservation(this, bytes);
}

std::optional<MemoryBudget::Reservation> MemoryBudget::TryReserve(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    if (serving_ != nextTicket_ || used_ + bytes > total_) return std::nullopt;
    used_ += bytes;
    ++nextTicket_;
    ++serving_;
    return Reservation(this, bytes);
}

void MemoryBudget::Release(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    used_ -= bytes;
    changed_.notify_all();
}

std::uint64_t DefaultMemoryBudget() {
    constexpr std::uint64_t kFloor = 256 * kMegabyte;
    std::ifstream in("/proc/meminfo");
    // "MemAvailable:   8123456 kB"
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        const std::uint64_t kilobytes = std::strtoull(line.c_str() + 13, nullptr, 10);
        return std::max(kFloor, kilobytes * 1024 / 2);
    }
    return kFloor;
}

}  // namespace zamo
