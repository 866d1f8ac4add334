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
// carries, or else a picture file. A source without a single lit pixel has
// no brightness and is refused like a bad file: throws UsageError.
Source LoadSource(const QString &argument);

} // namespace render
