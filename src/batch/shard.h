#pragma once
// One share of a picture list for runs spread over many machines: share I of
// N takes the pictures whose list position modulo N is I, so N runs together
// cover the list once. Pictures that share an output name stay together in the
// share of the first of them, so one run writes that file in list order and
// the later picture's file stays, as in a run over the whole list.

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

// The list positions of the share, ascending; `outputs` holds the output
// path of every list position.
std::vector<int> ShardPositions(const std::vector<std::string>& outputs, Shard shard);

// The name a share gives a report file of its run (the error log, the page
// of addresses) so that shares writing into one folder keep each their own:
// "ErrorLog.txt" becomes "ErrorLog.shard-1-of-3.txt"; without a share, the name.
std::string ShardReportName(const std::string& name, const std::optional<Shard>& shard);

}  // namespace zamo
