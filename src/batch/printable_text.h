#pragma once
// Names as the text outputs of a run show them (progress, error lines,
// ErrorLog.txt): a file name may hold any byte but a slash, and a line break,
// a carriage return or a terminal's escape inside one would forge lines or
// rewrite the screen.

#include <string>
#include <string_view>

namespace zamo {

// `text` with every control character written out: "\n", "\r" and "\t" for
// those three, "\xNN" for the other C0 controls and DEL, "\u0080" to "\u009f"
// for the C1 controls, and "\xNN" for each byte that is not part of valid
// UTF-8. All other text, Chinese included, is kept as it is.
std::string PrintableText(std::string_view text);

// A line ending in CR LF (as error lines do) with its text made printable and
// the line end kept.
std::string PrintableLine(std::string_view line);

}  // namespace zamo
