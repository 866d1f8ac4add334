/*
 * Loads pictures from the Qt resources into the fixed-size Picture, converting them to its
 * four-byte pixels.
 */
#include "resourcepictures.h"

#include <QImage>
#include <cstring>
#include <stdexcept>
#include <string>

namespace lensqt {

lens::Picture LoadPicture(const char *resourcePath)
{
    const QImage image = QImage(QString::fromUtf8(resourcePath)).convertToFormat(QImage::Format_RGBX8888);
    // An image that cannot be loaded is null and has width 0, so this check catches it too, before
    // any row is copied.
    if (image.width() != lens::Picture::Width || image.height() != lens::Picture::Height)
        throw std::runtime_error(std::string("picture missing or of the wrong size: ") + resourcePath);
    lens::Picture picture;
    for (int y = 0; y < lens::Picture::Height; ++y)
        std::memcpy(picture.bits() + y * lens::Picture::Width, image.constScanLine(y), lens::Picture::bytesPerLine());
    return picture;
}

lens::Picture LoadPicture(const lens::ShippedPicture &picture)
{
    return LoadPicture((":/pictures/" + std::string(picture.file) + ".png").c_str());
}

} // namespace lensqt
