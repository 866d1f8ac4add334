#pragma once

#include "lens/buffercanvas.h"
#include "lens/picture.h"

#include <QImage>

namespace lensqt {

// The picture as a QImage, without copying: valid while the picture lives
// and is not reassigned. Copy it to keep it.
inline QImage ImageView(const lens::Picture &picture)
{
    return QImage(reinterpret_cast<const uchar *>(picture.bits()), lens::Picture::Width, lens::Picture::Height,
                  lens::Picture::bytesPerLine(), QImage::Format_RGBX8888);
}

// What is drawn on the canvas, transparent elsewhere, without copying.
inline QImage LayerView(const lens::BufferCanvas &canvas)
{
    return QImage(reinterpret_cast<const uchar *>(canvas.pixels()), canvas.width(), canvas.height(),
                  canvas.width() * 4, QImage::Format_RGBA8888_Premultiplied);
}

} // namespace lensqt
