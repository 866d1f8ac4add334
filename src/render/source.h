#pragma once

#include "lens/picture.h"
#include "lens/state.h"
#include "lens/texts.h"

#include <QString>

namespace render {

// The picture behind the lens, with what the readings need of it.
struct Source {
    // How the chart names it: a shipped picture by the catalogue's name,
    // a file by its name.
    QString title;
    lens::Picture picture;
    lens::SourceTraits traits;
};

// A picture the program carries, by any of its names in the core's table
// ("stern" or "star", in any case), or else a picture file, opened by the
// bytes the user gave. Throws UsageError, worded in the texts' language,
// for a file it refuses.
Source LoadSource(const QString &argument, const QByteArray &bytes, const lens::Texts &texts);

} // namespace render
