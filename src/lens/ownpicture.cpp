/*
 * Judges a picture file before it goes behind the lens, finds its place in the picture and words
 * the refusal. The checks work on bare numbers or on the fitted picture and keep no state, so they
 * can run in any order. RefusalText turns a check's result into a message and expects the name
 * already quoted. QuotedName does that, reading the name one code point at a time and masking what
 * could upset the line.
 */
#include "ownpicture.h"

#include "brightness.h"

#include <algorithm>
#include <string>

namespace lens {

namespace {

static_assert(MaxPictureFileBytes % (1 << 20) == 0, "the messages give the limit in whole megabytes");
static_assert(MaxPicturePixels % 1'000'000 == 0, "the messages give the limit in whole millions of pixels");

// Above 0x10FFFF, so no decoded code point can be mistaken for it.
constexpr char32_t NotUtf8 = 0xFFFFFFFF;

// The code point starting at `at`, moving past it; NotUtf8 past a single
// byte where no well-formed sequence starts (overlong forms and surrogates
// included).
char32_t NextCodePoint(std::string_view s, std::size_t &at)
{
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(at);
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards only values past 0x10FFFF.
    // They get length 0, as do stray continuation bytes.
    const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                        : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                                                       : 0;
    if (length == 0 || at + length > s.size()) {
        ++at;
        return length == 1 ? lead : NotUtf8;
    }
    // Strips the length marker from the lead byte: E2 80 A6 starts with 2, then becomes 0x80 and
    // finally 0x2026.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
        // Only the lead is given up, since the offending byte may start a character itself: C3 41
        // yields NotUtf8, then 'A'.
        if ((byte(at + k) & 0xC0) != 0x80) {
            ++at;
            return NotUtf8;
        }
        c = c << 6 | (byte(at + k) & 0x3F);
    }
    // Indexed by length. E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Smallest[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
        ++at;
        return NotUtf8;
    }
    at += length;
    return c;
}

// What could break the message's line or make it read otherwise than it
// is written.
bool Masked(char32_t c)
{
    return c == NotUtf8 || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0x200E
           || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFFFD;
}

std::string Integer(long long value)
{
    return std::to_string(value);
}

} // namespace

PictureBox FittedBox(long long width, long long height)
{
    constexpr long long W = Picture::Width, H = Picture::Height;
    if (width <= 0 || height <= 0)
        return {};
    // Cross-multiplying compares the shapes without fractions. A 1400 x 400 picture keeps the full
    // width of 700 and gets height 200; a 10000 x 1 strip would round to 0 and is held at 1.
    long long w = W, h = H;
    // Rounded to the nearest pixel, halves up.
    if (width * H >= height * W)
        h = std::max(1LL, (2 * height * W + width) / (2 * width));
    else
        w = std::max(1LL, (2 * width * H + height) / (2 * height));
    // An odd remainder leaves its extra pixel on the right or at the bottom.
    return {int((W - w) / 2), int((H - h) / 2), int(w), int(h)};
}

PictureCheck CheckFileSize(long long bytes)
{
    if (bytes <= 0)
        return PictureCheck::EmptyFile;
    return bytes > MaxPictureFileBytes ? PictureCheck::FileTooLarge : PictureCheck::Fine;
}

PictureCheck CheckHeaderSize(long long width, long long height)
{
    if (width <= 0 || height <= 0)
        return PictureCheck::NoSize;
    // Dividing avoids a product that could overflow on a damaged header; height is positive by
    // now.
    return width > MaxPicturePixels / height ? PictureCheck::TooManyPixels : PictureCheck::Fine;
}

PictureCheck CheckFitted(const Picture &fitted)
{
    return CountLitPixels(fitted) == 0 ? PictureCheck::AllBlack : PictureCheck::Fine;
}

long long MegabytesShown(long long bytes)
{
    constexpr long long Megabyte = 1 << 20;
    return bytes / Megabyte + (bytes % Megabyte > 0);
}

std::string RefusalText(const Texts &texts, PictureCheck check, std::string_view quotedName,
                        const PictureFigures &figures)
{
    const std::string name(quotedName);
    switch (check) {
    case PictureCheck::Fine:
        return {};
    case PictureCheck::EmptyFile:
        return texts("picture.empty", {{"name", name}});
    case PictureCheck::FileTooLarge:
        return texts("picture.fileTooLarge", {{"name", name},
                                              {"megabytes", Integer(MegabytesShown(figures.bytes))},
                                              {"limit", Integer(MaxPictureFileBytes >> 20)}});
    case PictureCheck::NoSize:
        return texts("picture.noSize", {{"name", name}});
    case PictureCheck::TooManyPixels:
        return texts("picture.tooManyPixels", {{"name", name},
                                               {"width", Integer(figures.width)},
                                               {"height", Integer(figures.height)},
                                               {"limit", Integer(MaxPicturePixels / 1'000'000)}});
    case PictureCheck::AllBlack:
        return texts("picture.allBlack", {{"name", name}});
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::string QuotedName(const Texts &texts, std::string_view utf8, std::size_t maxLength)
{
    std::string shown;
    std::size_t characters = 0, cut = std::string::npos;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const char32_t c = NextCodePoint(utf8, at);
        // Marks the spot before character number maxLength is appended, so maxLength - 1
        // characters lie before it. With a limit of 3, "abcd" becomes "ab…" while "abc" stays
        // whole. The count starts at 1, so a limit of 0 never matches.
        if (++characters == maxLength)
            cut = shown.size();
        if (Masked(c))
            shown += '?';
        else
            shown.append(utf8.substr(start, at - start));
    }
    if (maxLength > 0 && characters > maxLength)
        shown = shown.substr(0, cut) + "…";
    return texts("text.quoted", {{"text", shown}});
}

} // namespace lens
