/*
 * Keeps candidates and the states already processed in two name-ordered maps. The caller feeds in
 * events and scan results, then asks Settled for files whose window has passed and NextDue for
 * when to ask again.
 */
#include "watch/settle_tracker.h"

namespace zamo {

void SettleTracker::Arrived(const std::string& name, FileState state, Clock::time_point now) {
    // Overwriting restarts the window and clears a pending write.
    candidates_[name] = {state, now, false};
}

void SettleTracker::Seen(const std::string& name, FileState state, Clock::time_point now) {
    candidates_.try_emplace(name, Candidate{state, now, false});
}

// For a name not yet known, this creates a candidate whose window is unset. It is only offered
// after a later Arrived resets it.
void SettleTracker::Writing(const std::string& name) {
    // A file opened and written but never closed yet is no candidate either:
    // it waits for its close like one written again.
    candidates_[name].writing = true;
}

void SettleTracker::Gone(const std::string& name) {
    candidates_.erase(name);
    // Forgetting the handled state means a file later brought back under the same name, even
    // unchanged, is made again.
    handled_.erase(name);
}

void SettleTracker::Handled(const std::string& name, FileState state) { handled_[name] = state; }

std::vector<std::string> SettleTracker::Settled(Clock::time_point now, const StateOf& stateOf) {
    std::vector<std::string> settled;
    for (auto it = candidates_.begin(); it != candidates_.end();) {
        Candidate& c = it->second;
        if (c.writing || now - c.since < settle_) {
            ++it;
            continue;
        }
        const std::optional<FileState> state = stateOf(it->first);
        // A file that changed starts over. With a 2 s window, a file arriving at t=0 at 100 bytes
        // and found at 150 bytes at t=2 s is next due at t=4 s.
        if (state && *state != c.state) {
            c = {*state, now, false};
            ++it;
            continue;
        }
        const auto handled = handled_.find(it->first);
        // Offered only if it still exists and was not processed in this exact state. A file that
        // is gone or unchanged since handling just leaves the candidates.
        if (state && (handled == handled_.end() || handled->second != *state)) settled.push_back(it->first);
        it = candidates_.erase(it);
    }
    return settled;
}

// The earliest end of a window among candidates not being written. It may already be past, and Run
// then waits 0 ms.
std::optional<SettleTracker::Clock::time_point> SettleTracker::NextDue() const {
    std::optional<Clock::time_point> next;
    for (const auto& [name, c] : candidates_)
        if (!c.writing && (!next || c.since + settle_ < *next)) next = c.since + settle_;
    return next;
}

}  // namespace zamo
