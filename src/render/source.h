#pragma once

#include "lens/picture.h"
#include "lens/state.h"

#include <QString>

namespace render {

// The picture behind the lens, with what the readings need of it.
struct Source {
    // How the chart names it: "Stern", "Gitter", "Galaxie" or the file's name.
    QString title;
    lens::Picture picture;
    lens::SourceTraits traits;
};

// "stern", "gitter", "galaxie" (in any case), the pictures the program
// carries, or else a picture file, opened by the bytes the user gave.
// Throws UsageError for a file it refuses.
Source LoadSource(const QString &argument, const QByteArray &bytes);

} // namespace render
