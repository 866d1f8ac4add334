#pragma once

#include "lens/picture.h"

#include <QString>

namespace render {

// The most a picture file may hold: the file itself, which some decoders
// (WebP) read whole [megabytes, 2^20 bytes]; the size in its header,
// checked before anything is decoded [pixels]; and what Qt decodes
// [megabytes].
constexpr int MaxFileMegabytes = 256;
constexpr long long MaxFilePixels = 50'000'000;
constexpr int MaxDecodedMegabytes = 200;

// A picture file as the source: PNG, JPEG, BMP, GIF (its first frame) or
// WebP where Qt has the plugin, scaled smoothly and without distortion to
// fit 700 x 400, centred, black around it and behind any transparency.
// Anything else, a picture decoded only in part included, throws
// UsageError: one line naming the file and the reason.
lens::Picture ReadPictureFile(const QString &path);

} // namespace render
