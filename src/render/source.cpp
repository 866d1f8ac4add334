/*
 * Finds the picture to be lensed, shipped or from a file, and measures its traits from the loaded
 * picture.
 */
#include "source.h"

#include "lens/shipped.h"
#include "lens/source.h"
#include "lensqt/resourcepictures.h"
#include "picturefile.h"

#include <QFileInfo>

namespace render {

namespace {

// A shipped name wins over a file of the same name. The traits stay at their defaults here, and
// LoadSource must replace them.
Source Picked(const QString &argument, const QByteArray &bytes, const lens::Texts &texts)
{
    if (const lens::ShippedPicture *shipped = lens::ShippedPictureNamed(argument.toStdString()))
        return {QString::fromStdString(texts(shipped->nameKey)), lensqt::LoadPicture(*shipped), {}};
    return {QFileInfo(argument).fileName(), ReadPictureFile(bytes, texts), {}};
}

} // namespace

// The exact amplifications describe the star's picture, however it is named.
Source LoadSource(const QString &argument, const QByteArray &bytes, const lens::Texts &texts)
{
    Source source = Picked(argument, bytes, texts);
    source.traits = lens::TraitsOf(source.picture);
    return source;
}

} // namespace render
