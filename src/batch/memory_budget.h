#pragma once
// The memory a run's pictures share: each picture reserves what it needs
// before its pixels are decoded and gives it back once it is saved. A
// picture that does not fit waits for the others, in the order the pictures
// asked; one that needs more than the whole budget (less what is withheld for
// all of them) is refused at once.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace zamo {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Held bytes, given back when it goes.
    class Reservation {
    public:
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&&) = delete;
        ~Reservation();
        std::uint64_t bytes() const { return bytes_; }

    private:
        friend class MemoryBudget;
        Reservation(MemoryBudget* budget, std::uint64_t bytes, bool withheld)
            : budget_(budget), bytes_(bytes), withheld_(withheld) {}
        MemoryBudget* budget_;
        std::uint64_t bytes_;
        bool withheld_;
    };

    // Waits until `bytes` fit beside what the pictures before it hold; nothing
    // (at once) when `bytes` is more than the whole budget.
    std::optional<Reservation> Reserve(std::uint64_t bytes);
    // The same without waiting: nothing when the bytes do not fit now or
    // another picture is waiting.
    std::optional<Reservation> TryReserve(std::uint64_t bytes);

    // Holds `bytes` for what every picture shares (a run's border and
    // watermark pictures) until the reservation goes: a picture may then ask
    // for at most available(). Nothing when the bytes do not fit beside what is
    // held now. Does not wait.
    std::optional<Reservation> Withhold(std::uint64_t bytes);

    std::uint64_t total() const { return total_; }
    // The most one picture may ask for: the total less what is withheld.
    std::uint64_t available() const;

private:
    void Release(std::uint64_t bytes, bool withheld);

    const std::uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t used_ = 0;
    std::uint64_t withheld_ = 0;    // part of used_
    std::uint64_t nextTicket_ = 0;  // given to the next picture that asks
    std::uint64_t serving_ = 0;     // the ticket whose turn it is
};

// Half the memory the machine has available now, at least 256 MB.
std::uint64_t DefaultMemoryBudget();

inline constexpr std::uint64_t kMegabyte = 1024 * 1024;

// `bytes` in whole megabytes, rounded up, as messages name them.
inline std::uint64_t WholeMegabytes(std::uint64_t bytes) { return (bytes + kMegabyte - 1) / kMegabyte; }

}  // namespace zamo
