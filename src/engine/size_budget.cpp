#include "engine/size_budget.h"

#include <algorithm>
#include <optional>

namespace zamo {

Result<BudgetedEncoding> EncodeWithinBudget(const QualityEncoder& encode, int topQuality, std::size_t maxBytes) {
    BudgetedEncoding found;
    // Encodes at `quality`; true when the file fits, kept as the best so far.
    std::optional<EngineError> failure;
    auto tryQuality = [&](int quality) {
        Result<std::vector<std::uint8_t>> bytes = encode(quality);
        ++found.encodes;
        if (!bytes) {
            failure = bytes.error();
            return false;
        }
        const std::size_t size = bytes.value().size();
        found.smallestBytes = found.smallestBytes == 0 ? size : std::min(found.smallestBytes, size);
        if (size > maxBytes) return false;
        found.bytes = std::move(bytes.value());
        found.quality = quality;
        return true;
    };

    if (tryQuality(topQuality)) return found;
    // `fits` below, `fails` above: qualities between are still open. The
    // lowest quality's own fit is only known once it is tried.
    int fits = std::min(kLowestBudgetQuality, topQuality) - 1;
    int fails = topQuality;
    while (!failure && fails - fits > 1) {
        const int mid = fits + (fails - fits) / 2;
        if (tryQuality(mid))
            fits = mid;
        else
            fails = mid;
    }
    if (failure) return *failure;
    return found;
}

}  // namespace zamo
