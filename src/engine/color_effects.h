#pragma once
// The colour effects of a job, each written into a colour matrix: channel
// weights, black and white, negative, and the 25 boxes of the matrix editor.
// Every function returns a changed copy of the matrix it is given and leaves
// the entries it does not own as they were.

#include "engine/color_matrix.h"

namespace zamo {

// Red, green and blue scaled by r, g and b (1 keeps a channel): the diagonal
// of rows 0-3 x columns 0-3 becomes r, g, b, 1 and the rest of that block 0.
// Row 4 (the constants) and column 4 stay.
ColorMatrix SetChannelWeights(const ColorMatrix& m, float r, float g, float b);

// On: every colour channel becomes 0.33 R + 0.34 G + 0.33 B (rows 0, 1 and 2
// hold 0.33, 0.34 and 0.33 in columns 0-2) and alpha keeps itself only. Off: rows 0-3 x columns 0-3 become the identity and the
// constants of red, green, blue and alpha (row 4, columns 0-3) become 0.
ColorMatrix SetBlackAndWhite(const ColorMatrix& m, bool on);

// On: each colour channel becomes 1 - value (diagonal -1 plus a constant 1;
// the diagonal alone would give values below 0, that is black). Off: the
// diagonal is 1 and the constant 0 again. Only those six entries change.
ColorMatrix SetNegative(const ColorMatrix& m, bool on);

// The matrix editor shows 25 boxes, numbered k = 0..24 column by column: box
// k is the entry at row k % 5, column k / 5. The same mapping fills the boxes
// and writes an edited box back.
struct MatrixBox {
    int row = 0;
    int column = 0;
};

inline constexpr int kMatrixBoxes = 25;

constexpr MatrixBox MatrixBoxEntry(int k) { return {k % 5, k / 5}; }

// Box k's value; 0 for a k outside 0..24.
float MatrixBoxValue(const ColorMatrix& m, int k);

// The matrix with box k set to `value`; unchanged for a k outside 0..24.
ColorMatrix SetMatrixBox(const ColorMatrix& m, int k, float value);

}  // namespace zamo
