#pragma once
// 5x5 colour matrices: row = source component (red, green, blue, alpha,
// constant), column = result component, values on a 0..1 scale.

#include <array>

namespace zamo {

using ColorMatrix = std::array<std::array<float, 5>, 5>;

constexpr ColorMatrix IdentityMatrix() {
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m[i][i] = 1.0f;
    return m;
}

inline bool IsIdentity(const ColorMatrix& m) { return m == IdentityMatrix(); }

}  // namespace zamo
