#include "pictures.h"

#include <QImage>
#include <cstring>
#include <stdexcept>
#include <string>

namespace lens {

Picture LoadPicture(const char *resourcePath)
{
    const QImage image = QImage(QString::fromUtf8(resourcePath)).convertToFormat(QImage::Format_RGB32);
    if (image.width() != Picture::Width || image.height() != Picture::Height)
        throw std::runtime_error(std::string("picture missing or of the wrong size: ") + resourcePath);
    Picture picture;
    for (int y = 0; y < Picture::Height; ++y)
        std::memcpy(picture.bits() + y * Picture::Width, image.constScanLine(y), Picture::bytesPerLine());
    return picture;
}

} // namespace lens
