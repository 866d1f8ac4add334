#include "source.h"

#include "lens/brightness.h"
#include "lens/source.h"
#include "lensqt/resourcepictures.h"
#include "options.h"
#include "picturefile.h"

#include <QFileInfo>

namespace render {

namespace {

const struct {
    const char *name, *title, *resource;
} Shipped[] = {
    {"stern", "Stern", lensqt::SourcePicturePath},
    {"gitter", "Gitter", lensqt::GridPicturePath},
    {"galaxie", "Galaxie", lensqt::GalaxyPicturePath},
};

Source Picked(const QString &argument)
{
    for (const auto &shipped : Shipped)
        if (argument.compare(QLatin1String(shipped.name), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(shipped.title), lensqt::LoadPicture(shipped.resource), {}};
    return {QFileInfo(argument).fileName(), ReadPictureFile(argument), {}};
}

} // namespace

// The exact amplifications describe the star's picture, however it is named.
Source LoadSource(const QString &argument)
{
    Source source = Picked(argument);
    source.traits = lens::TraitsOf(source.picture);
    if (source.traits.lit == 0)
        throw UsageError(QStringLiteral("%1 ist ganz schwarz: ohne ein leuchtendes Pixel gibt es keine Helligkeit")
                             .arg(Quoted(argument)));
    return source;
}

} // namespace render
