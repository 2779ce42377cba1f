#pragma once
// One share of a picture list for runs spread over many machines: share I of
// N takes the pictures whose list position modulo N is I, so N runs together
// cover the list once.

#include <optional>
#include <string>
#include <vector>

namespace zamo {

struct Shard {
    int index = 0;
    int count = 1;
};

// "I/N" with 0 <= I < N; nullopt for anything else.
std::optional<Shard> ParseShard(const std::string& text);

// The list positions of the share, ascending.
std::vector<int> ShardPositions(std::size_t listSize, Shard shard);

// The name a share gives a report file of its run (the error log, the page
// of addresses) so that shares writing into one folder keep each their own:
// "ErrorLog.txt" becomes "ErrorLog.shard-1-of-3.txt"; without a share, the name.
std::string ShardReportName(const std::string& name, const std::optional<Shard>& shard);

}  // namespace zamo
