#include "source.h"

#include "lens/source.h"
#include "lensqt/resourcepictures.h"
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

Source Picked(const QString &argument, const QByteArray &bytes)
{
    for (const auto &shipped : Shipped)
        if (argument.compare(QLatin1String(shipped.name), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(shipped.title), lensqt::LoadPicture(shipped.resource), {}};
    return {QFileInfo(argument).fileName(), ReadPictureFile(bytes), {}};
}

} // namespace

// The exact amplifications describe the star's picture, however it is named.
Source LoadSource(const QString &argument, const QByteArray &bytes)
{
    Source source = Picked(argument, bytes);
    source.traits = lens::TraitsOf(source.picture);
    return source;
}

} // namespace render
