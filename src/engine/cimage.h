#pragma once
// One picture held as a device-independent bitmap, for the pixel effects that
// work on raw bytes (the box blur, grey mode, colour replacement) and for
// writing plain BMP files. Standard library only; cimage_image.h converts to
// and from the image library.
//
// Layout:
//  - 32 bits per pixel: bytes blue, green, red and a fourth byte that no
//    operation of this class writes (Create zero-fills it, nothing else
//    touches it); rows are width * 4 bytes.
//  - 8 bits per pixel: one grey byte per pixel, shown through the fixed
//    256-entry grey colour table (entry i = (i, i, i)); rows are padded to a
//    multiple of 4 bytes.
//  - Rows are stored bottom-up: the first row in memory is the bottom row of
//    the picture, as in a BMP file with a positive height.
//
// Colours passed as uint32_t hold red in the low byte: 0x00BBGGRR.
//
// A Cimage can be moved but not copied: a picture may be hundreds of
// megabytes, so every copy is left to the caller to make on purpose. A
// moved-from Cimage is empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zamo {

class Cimage {
public:
    static constexpr int kMinBlurRadius = 1;
    static constexpr int kMaxBlurRadius = 500;

    Cimage() = default;
    Cimage(const Cimage&) = delete;
    Cimage& operator=(const Cimage&) = delete;
    Cimage(Cimage&& other) noexcept;
    Cimage& operator=(Cimage&& other) noexcept;
    ~Cimage() = default;

    // 0 x 0 with no bits (and BitCount() 0) while nothing is held.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitCount() const { return bitCount_; }
    bool IsEmpty() const { return bits_.empty(); }

    // Bytes per stored row, padding included.
    int WidthBytes() const { return widthBytes_; }

    // The first byte of the bottom row; nullptr while nothing is held.
    std::uint8_t* DataPtr() { return bits_.empty() ? nullptr : bits_.data(); }
    const std::uint8_t* DataPtr() const { return bits_.empty() ? nullptr : bits_.data(); }

    // Row `y` counted from the top of the picture (0 <= y < Height()).
    std::uint8_t* RowFromTop(int y) { return bits_.data() + RowOffsetFromTop(y); }
    const std::uint8_t* RowFromTop(int y) const { return bits_.data() + RowOffsetFromTop(y); }

    // Drops what was held first, then makes a zero-filled (black) picture.
    // `bitCount` is 8 or 32; width and height at least 1 and at most
    // kMaxPixels pixels in all. Returns false (leaving the Cimage empty) for
    // other sizes or when the memory cannot be had.
    bool Create(int width, int height, int bitCount);

    void Destroy();

    // A 32-bit picture becomes an 8-bit grey picture of the same size, each
    // pixel (77 R + 150 G + 28 B) / 255, fraction dropped. False for anything
    // but a 32-bit picture.
    bool ChangeToGreyMode();

    // Every pixel whose red, green and blue each differ from `oldColour`'s by
    // at most `tolerance` gets `newColour`'s red, green and blue; the fourth
    // byte stays. The top byte of both colours is ignored. 32-bit pictures
    // only.
    bool ReplaceColor(std::uint32_t oldColour, std::uint32_t newColour, std::uint8_t tolerance);

    // Writes an uncompressed BMP (the 8-bit grey table included for 8-bit
    // pictures, the rows exactly as held), appearing whole or not at all.
    // False when nothing is held or the file cannot be written.
    bool SavePictureToFile(const std::string& path) const;

    // Box blur: each pixel becomes the average of the (2r+1) x (2r+1) square
    // around it, cut off at the picture's edges (only pixels inside the picture
    // count, so edges do not darken). Each channel separately, fraction
    // dropped. On 32-bit pictures blue, green and red are blurred and the
    // fourth byte stays; on 8-bit pictures the grey byte is blurred. The
    // radius is limited to kMinBlurRadius..kMaxBlurRadius. Costs the same per
    // pixel whatever the radius, and needs one copy of the bits plus a few
    // arrays of the picture's width. False when nothing is held or the memory
    // cannot be had (the picture then stays as it was).
    bool FastBlur(int radius);

    // Splits 0x00BBGGRR into its parts. A colour of exactly 0 leaves r, g and b
    // as they were: callers preset them and count on that.
    static void GetRGB(std::uint32_t colour, int& r, int& g, int& b);

    // Bytes per stored row for a picture `width` pixels wide.
    static std::size_t RowBytes(int width, int bitCount);

private:
    std::size_t RowOffsetFromTop(int y) const {
        return std::size_t(height_ - 1 - y) * std::size_t(widthBytes_);
    }

    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    int widthBytes_ = 0;
    std::vector<std::uint8_t> bits_;
};

}  // namespace zamo
