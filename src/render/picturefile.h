#pragma once

#include "lens/picture.h"
#include "lens/texts.h"

#include <QByteArray>

namespace render {

// What Qt's decoders may allocate for a picture [megabytes, 2^20 bytes]. The
// file's size and the pixels its header gives are limited by the core
// (lens::CheckFileSize, lens::CheckHeaderSize).
constexpr int MaxDecodedMegabytes = 200;

// A picture file as the source: PNG, JPEG, BMP, GIF (its first frame) or
// WebP where Qt has the plugin, scaled smoothly into the box the core fits
// it in (lens::FittedBox), black around it, behind any transparency and
// where a run-length BMP sets no pixel. The path is the bytes the user gave,
// which need not be text. Anything else, a picture decoded only in part or
// without a lit pixel included, throws UsageError: one line naming the file
// and the reason, in the texts' language.
lens::Picture ReadPictureFile(const QByteArray &path, const lens::Texts &texts);

} // namespace render
