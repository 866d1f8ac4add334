#pragma once

#include "constants.h"

#include <cstdint>
#include <vector>

namespace lens {

// A colour is 0xRRGGBB; black is 0. Reading outside a picture gives
// InvalidColour, which is not black.
using Colour = std::uint32_t;
constexpr Colour Black = 0x000000;
constexpr Colour Silver = 0xC0C0C0;
constexpr Colour Gray = 0x808080;
constexpr Colour InvalidColour = 0xFFFFFFFF;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "pictures are kept as little-endian words"
#endif

// The 700 x 400 picture every part of the program works on. Pixels are
// stored as bytes R, G, B, A (a little-endian word 0xAABBGGRR), row after
// row: what a browser's ImageData holds and a QImage of Format_RGBX8888
// reads, so that both show the buffer without copying or reordering it.
class Picture {
public:
    static constexpr int Width = PictureWidth;
    static constexpr int Height = PictureHeight;
    static constexpr std::uint32_t OpaqueBits = 0xFF000000u;

    static constexpr std::uint32_t WordOf(Colour c)
    {
        return OpaqueBits | (c >> 16 & 0xFFu) | (c & 0xFF00u) | (c & 0xFFu) << 16;
    }
    static constexpr Colour ColourOf(std::uint32_t word)
    {
        return (word & 0xFFu) << 16 | (word & 0xFF00u) | (word >> 16 & 0xFFu);
    }

    Picture() : words_(Width * Height, OpaqueBits) {}

    static bool contains(int x, int y)
    {
        return static_cast<unsigned>(x) < unsigned(Width) && static_cast<unsigned>(y) < unsigned(Height);
    }
    Colour pixel(int x, int y) const
    {
        return contains(x, y) ? ColourOf(words_[y * Width + x]) : InvalidColour;
    }
    // Writing outside does nothing; writing the invalid colour writes black.
    void setPixel(int x, int y, Colour c)
    {
        if (contains(x, y))
            words_[y * Width + x] = WordOf(c == InvalidColour ? Black : c & 0xFFFFFFu);
    }
    static bool isLit(std::uint32_t word) { return (word & ~OpaqueBits) != 0; }

    std::uint32_t *bits() { return words_.data(); }
    const std::uint32_t *bits() const { return words_.data(); }
    static constexpr int bytesPerLine() { return Width * 4; }

    bool operator==(const Picture &other) const { return words_ == other.words_; }
    bool operator!=(const Picture &other) const { return !(*this == other); }

private:
    std::vector<std::uint32_t> words_;
};

} // namespace lens
