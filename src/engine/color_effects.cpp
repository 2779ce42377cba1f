#include "engine/color_effects.h"

namespace zamo {

namespace {

bool IsBox(int k) { return k >= 0 && k < kMatrixBoxes; }

}  // namespace

ColorMatrix SetChannelWeights(const ColorMatrix& m, float r, float g, float b) {
    ColorMatrix out = m;
    const float diagonal[4] = {r, g, b, 1.0f};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i][j] = i == j ? diagonal[i] : 0.0f;
    return out;
}

ColorMatrix SetBlackAndWhite(const ColorMatrix& m, bool on) {
    ColorMatrix out = m;
    if (on) {
        // Rows are sources: red, green and blue each add their share to all
        // three results alike, so the results are equal.
        const float share[3] = {0.33f, 0.34f, 0.33f};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) out[i][j] = share[i];
            out[i][3] = 0.0f;  // colour does not leak into alpha
            out[3][i] = 0.0f;  // nor alpha into colour
        }
        out[3][3] = 1.0f;
    } else {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) out[i][j] = i == j ? 1.0f : 0.0f;
            out[4][i] = 0.0f;
        }
    }
    return out;
}

ColorMatrix SetNegative(const ColorMatrix& m, bool on) {
    ColorMatrix out = m;
    for (int i = 0; i < 3; ++i) {
        out[i][i] = on ? -1.0f : 1.0f;
        out[4][i] = on ? 1.0f : 0.0f;
    }
    return out;
}

float MatrixBoxValue(const ColorMatrix& m, int k) {
    if (!IsBox(k)) return 0.0f;
    const MatrixBox box = MatrixBoxEntry(k);
    return m[box.row][box.column];
}

ColorMatrix SetMatrixBox(const ColorMatrix& m, int k, float value) {
    ColorMatrix out = m;
    if (IsBox(k)) {
        const MatrixBox box = MatrixBoxEntry(k);
        out[box.row][box.column] = value;
    }
    return out;
}

}  // namespace zamo
