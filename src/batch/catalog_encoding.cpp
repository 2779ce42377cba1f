/*
 * Turns a file's bytes into UTF-8 and back. DecodeText takes the bytes as UTF-8 when they start
 * with a byte-order mark or validate as UTF-8, and otherwise converts them from GB18030. It
 * records the encoding and the mark so EncodeText can write the same form back. Convert is the
 * iconv loop both directions share, and it reports the offset where conversion stopped.
 */
#include "batch/catalog_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "batch/utf8_sequence.h"

namespace zamo {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        // Utf8Length gives 0 for a byte that does not start a valid sequence, and a single such
        // byte makes the whole text non-UTF-8.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Converts all of `in`; on a byte it cannot convert, returns its offset in `in`.
std::optional<std::size_t> Convert(const char* to, const char* from, std::string_view in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    // If iconv cannot open this pair of encodings, the failure is reported as offset 0, so callers
    // treat it like a bad first byte.
    if (cd == iconv_t(-1)) return 0;
    out.clear();
    char* source = const_cast<char*>(in.data());
    std::size_t left = in.size();
    std::optional<std::size_t> failedAt;
    char buffer[4096];
    // The buffer can fill before the input is used up. E2BIG only means that, so the converted
    // part is appended and the loop goes on with what is left.
    while (left > 0) {
        char* target = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = iconv(cd, &source, &left, &target, &room);
        out.append(buffer, std::size_t(target - buffer));
        // Any other error (an invalid or incomplete sequence) stops the loop, and `source` then
        // points at the byte that could not be converted.
        if (done == std::size_t(-1) && errno != E2BIG) {
            failedAt = std::size_t(source - in.data());
            break;
        }
    }
    iconv_close(cd);
    return failedAt;
}

}  // namespace

std::optional<std::string> DecodeText(const std::string& bytes, DecodedText& text) {
    std::string_view body = bytes;
    const bool mark = body.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (mark) body.remove_prefix(kByteOrderMark.size());
    // Once a mark is seen the body must be UTF-8; it never falls back to GB18030.
    if (mark || IsUtf8(body)) {
        if (!IsUtf8(body)) return "文件以UTF-8标记开头, 但内容不是UTF-8";
        text = {std::string(body), TextEncoding::Utf8, mark};
        return std::nullopt;
    }
    std::string utf8;
    if (const std::optional<std::size_t> at = Convert("UTF-8", "GB18030", body, utf8)) {
        const int line = 1 + int(std::count(body.begin(), body.begin() + std::ptrdiff_t(*at), '\n'));
        return "第" + std::to_string(line) + "行: 既不是UTF-8也不是GB18030编码的文字";
    }
    text = {std::move(utf8), TextEncoding::Gb18030, false};
    return std::nullopt;
}

std::optional<std::string> EncodeText(const std::string& utf8, TextEncoding encoding, bool byteOrderMark,
                                      std::string& bytes) {
    std::string body;
    if (encoding == TextEncoding::Gb18030) {
        if (Convert("GB18030", "UTF-8", utf8, body)) return "有文字无法写成GB18030编码";
    } else {
        body = utf8;
    }
    // The mark is added in front only when asked for, whichever encoding the body has.
    bytes = (byteOrderMark ? std::string(kByteOrderMark) : std::string()) + body;
    return std::nullopt;
}

}  // namespace zamo
