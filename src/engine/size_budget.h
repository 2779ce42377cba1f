#pragma once
// Output files within a file-size budget, as shops set one for each kind of
// picture: the highest quality whose file fits, found by bisection on pixels
// held in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/engine_error.h"

namespace zamo {

// No budget search goes below this quality: the picture would be useless.
inline constexpr int kLowestBudgetQuality = 10;

struct BudgetedEncoding {
    std::vector<std::uint8_t> bytes;  // empty when even the lowest quality does not fit
    int quality = 0;                  // the quality of `bytes`
    int encodes = 0;                  // encodings made in the search
    std::size_t smallestBytes = 0;    // the smallest encoding made

    bool fits() const { return !bytes.empty(); }
};

using QualityEncoder = std::function<Result<std::vector<std::uint8_t>>(int quality)>;

// The highest quality not above `topQuality` whose encoding is at most
// `maxBytes`, down to kLowestBudgetQuality (or `topQuality` when that is
// lower). The result's quality fits and the next one up does not (or is
// above `topQuality`), so a search makes at most 8 encodings. An encoder
// error ends the search with that error.
Result<BudgetedEncoding> EncodeWithinBudget(const QualityEncoder& encode, int topQuality, std::size_t maxBytes);

}  // namespace zamo
