#pragma once

#include "picture.h"
#include "texts.h"

#include <cstddef>
#include <string>
#include <string_view>

// A picture file the user puts behind the lens, as every front end takes
// it: measured before it is decoded, fitted into the picture, and refused
// with one text for each reason. Decoding and scaling stay with each front
// end's decoder.
namespace lens {

// Where a picture goes in the 700 x 400 picture [pixels]: the largest box
// of its shape, at least a pixel each way, centred, black around it. A
// size without pixels gets an empty box.
struct PictureBox {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PictureBox &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};
PictureBox FittedBox(long long width, long long height);

// What a picture file's measures say about it. Each check gives Fine or
// the reason to refuse the file.
enum class PictureCheck {
    Fine,
    EmptyFile,     // no byte at all
    FileTooLarge,  // over MaxPictureFileBytes
    NoSize,        // a header without a width or a height: damaged
    TooManyPixels, // over MaxPicturePixels as the header gives them
    AllBlack,      // not a single lit pixel once fitted: no brightness
};
// The file's size [bytes], before a byte is read.
PictureCheck CheckFileSize(long long bytes);
// The size its header gives [pixels], before anything is decoded.
PictureCheck CheckHeaderSize(long long width, long long height);
// The picture fitted into the source picture, before it goes behind the lens.
PictureCheck CheckFitted(const Picture &fitted);

// A size as the messages give it [megabytes of 2^20 bytes], rounded up:
// a file over the limit never reads as within it.
long long MegabytesShown(long long bytes);

// The figures a refusal names; those its check did not look at stay 0.
struct PictureFigures {
    long long bytes = 0, width = 0, height = 0;
};
// One line without a full stop naming the file (as QuotedName gives it),
// the reason and the limit; empty for Fine.
std::string RefusalText(const Texts &texts, PictureCheck check, std::string_view quotedName,
                        const PictureFigures &figures = {});

// How long a name in a message may be on the page, where a message has the
// width of the window [characters].
constexpr std::size_t ShortNameLength = 40;

// Text the user gave (a file name, an option's value) as a message quotes
// it, in the catalogue's quotation marks and on one line whatever it
// holds: control characters, line and paragraph separators, marks that
// turn the direction of text, bytes that are not UTF-8 and the replacement
// character each show as '?'. Longer than maxLength characters (0: no
// limit), it is cut to maxLength - 1 and '…'.
std::string QuotedName(const Texts &texts, std::string_view utf8, std::size_t maxLength = 0);

} // namespace lens
