#pragma once
// When a file in a watched folder has arrived: it was closed after writing or
// moved in (or found by a scan), and its size and modification time then
// stayed the same for the settle window. Time and the files' states are
// passed in, so the rule runs without a folder or a clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zamo {

struct FileState {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileState&) const = default;
};

class SettleTracker {
public:
    using Clock = std::chrono::steady_clock;
    using StateOf = std::function<std::optional<FileState>(const std::string& name)>;

    explicit SettleTracker(Clock::duration settle) : settle_(settle) {}

    // The file was closed after writing or moved in: its window starts again.
    void Arrived(const std::string& name, FileState state, Clock::time_point now);
    // A scan found the file: a new one starts its window, a known one keeps it.
    void Seen(const std::string& name, FileState state, Clock::time_point now);
    // The file is being written again: it waits for its next close.
    void Writing(const std::string& name);
    // The file was moved out or removed.
    void Gone(const std::string& name);
    // The file was processed in this state: found unchanged, it is not offered again.
    void Handled(const std::string& name, FileState state);

    // The candidates that have arrived, in name order; they leave the
    // tracker. `stateOf` gives a file's state now, nothing when it is gone.
    // A changed file starts its window again.
    std::vector<std::string> Settled(Clock::time_point now, const StateOf& stateOf);
    // When the next candidate's window ends; nothing when none waits.
    std::optional<Clock::time_point> NextDue() const;

private:
    struct Candidate {
        FileState state;
        Clock::time_point since;
        bool writing = false;
    };
    Clock::duration settle_;
    std::map<std::string, Candidate> candidates_;
    std::map<std::string, FileState> handled_;
};

}  // namespace zamo
