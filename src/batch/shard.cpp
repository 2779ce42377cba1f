/*
 * Parses a share written as "I/N", picks a share's list positions, and tags report names per
 * share. Each position is assigned by the first position with the same output text, so positions
 * writing equal outputs fall into one share.
 */
#include "batch/shard.h"

#include <charconv>
#include <map>

namespace zamo {
namespace {

bool ParseCount(const std::string& text, int& value) {
    // from_chars accepts a leading minus, so "-1/3" gets through here; ParseShard's range check
    // then refuses it.
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Shard> ParseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    Shard shard;
    if (!ParseCount(text.substr(0, slash), shard.index) || !ParseCount(text.substr(slash + 1), shard.count))
        return std::nullopt;
    if (shard.count < 1 || shard.index < 0 || shard.index >= shard.count) return std::nullopt;
    return shard;
}

std::vector<int> ShardPositions(const std::vector<std::string>& outputs, Shard shard) {
    std::map<std::string, int> firstWith;
    std::vector<int> positions;
    for (int i = 0; i < int(outputs.size()); ++i) {
        const int first = firstWith.emplace(outputs[i], i).first->second;
        // For example, share 1 of 3 over outputs a,b,a,c,d: the first positions are 0,1,0,3,4, so
        // positions 1 and 4 are taken.
        if (first % shard.count == shard.index) positions.push_back(i);
    }
    return positions;
}

std::string ShardReportName(const std::string& name, const std::optional<Shard>& shard) {
    if (!shard) return name;
    const std::size_t dot = name.rfind('.');
    const std::string tag = ".shard-" + std::to_string(shard->index) + "-of-" + std::to_string(shard->count);
    // A name without a dot gets the tag at its end.
    if (dot == std::string::npos) return name + tag;
    return name.substr(0, dot) + tag + name.substr(dot);
}

}  // namespace zamo
