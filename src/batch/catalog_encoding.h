#pragma once
// The encodings shop exports come in: UTF-8 (with or without a byte-order
// mark) or GB18030, which the Taobao seller tool writes. Converted with
// glibc's iconv, which every Linux system has and which keeps this library
// free of Qt.

#include <optional>
#include <string>

namespace zamo {

enum class TextEncoding { Utf8, Gb18030 };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
};

// The bytes as UTF-8: valid UTF-8 is taken as it is (a leading byte-order
// mark dropped and remembered), anything else is read as GB18030. Returns the
// message naming the line of the first byte that is neither.
std::optional<std::string> DecodeText(const std::string& bytes, DecodedText& text);

// `utf8` in `encoding`, with a byte-order mark when asked. Returns the
// message when a character has no form in that encoding.
std::optional<std::string> EncodeText(const std::string& utf8, TextEncoding encoding, bool byteOrderMark,
                                      std::string& bytes);

}  // namespace zamo
