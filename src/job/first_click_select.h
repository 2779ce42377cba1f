#pragma once
// The first click into a text box selects its whole content, so that typing
// replaces it; every later click places the caret as usual. Each box counts
// its own clicks from the moment the behaviour is put on it.

class QLineEdit;

namespace zamo {

// Puts the behaviour on `box`; the filter that carries it is owned by `box`.
// A second call for the same box restarts its count.
void SelectAllOnFirstClick(QLineEdit* box);

}  // namespace zamo
