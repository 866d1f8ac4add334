#include "imagecanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace lens {

namespace {

QColor ToQColor(Colour c)
{
    return QColor::fromRgb(QRgb(0xFF000000u | c));
}

} // namespace

ImageCanvas::ImageCanvas() : image_(Picture::Width, Picture::Height, QImage::Format_ARGB32_Premultiplied)
{
    image_.fill(Qt::transparent);
}

void ImageCanvas::refresh()
{
    image_.fill(Qt::transparent);
    blank_ = true;
    opaque_ = false;
    changed();
}

void ImageCanvas::setPixel(int x, int y, QRgb colour)
{
    if (Picture::contains(x, y))
        reinterpret_cast<QRgb *>(image_.bits())[y * Picture::Width + x] = colour;
}

// Box [l, r) x [t, b): Qt's outline of QRect(l, t, w - 1, h - 1) at pen
// width 1 without antialiasing covers exactly that.
void ImageCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    if (!drawable())
        return;
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    if (r - l < 1 || b - t < 1)
        return;
    const QRect box(l, t, r - l - 1, b - t - 1);
    QPainter painter(&image_);
    painter.setBrush(brush.style == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.colour)));
    if (pen.style == PenStyle::Solid) {
        painter.setPen(QPen(ToQColor(pen.colour), pen.width));
        painter.drawEllipse(box);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(box);
        painter.end();
        dotOutline(box);
    }
    blank_ = false;
    changed();
}

// Qt's own dotted ellipse follows a slightly smaller path that misses the
// box's last column and row; every third pixel of the exact solid outline,
// taken in order around the centre, keeps the box and leaves the gaps alone.
// The ring has the same size run after run, so its dots are kept.
void ImageCanvas::dotOutline(const QRect &box)
{
    if (box.size() != dotsSize_) {
        QImage mask(box.size() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(QRect(QPoint(0, 0), box.size()));
        painter.end();

        const QPointF centre(box.width() / 2.0, box.height() / 2.0);
        std::vector<std::pair<double, QPoint>> outline;
        for (int y = 0; y < mask.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            for (int x = 0; x < mask.width(); ++x)
                if (qAlpha(row[x]))
                    outline.emplace_back(std::atan2(y - centre.y(), x - centre.x()), QPoint(x, y));
        }
        std::sort(outline.begin(), outline.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        dots_.clear();
        for (std::size_t k = 0; k < outline.size(); k += 3)
            dots_.push_back(outline[k].second);
        dotsSize_ = box.size();
    }
    const QRgb colour = ToQColor(pen.colour).rgba();
    for (const QPoint &dot : dots_)
        setPixel(box.left() + dot.x(), box.top() + dot.y(), colour);
}

// Bresenham from A up to, not including, B; a dotted pen sets one pixel of
// every three and leaves the gaps alone.
void ImageCanvas::line(int x1, int y1, int x2, int y2)
{
    if (!drawable())
        return;
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const QRgb colour = ToQColor(pen.colour).rgba();
    int err = dx + dy;
    for (int x = x1, y = y1, n = 0; x != x2 || y != y2; ++n) {
        if (pen.style == PenStyle::Solid || n % 3 == 0)
            setPixel(x, y, colour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    blank_ = false;
    changed();
}

void ImageCanvas::drawPicture(const Picture &picture)
{
    if (!drawable())
        return;
    // Picture words are opaque 0xFFRRGGBB, valid premultiplied pixels as they are.
    for (int y = 0; y < Picture::Height; ++y)
        std::memcpy(image_.scanLine(y), picture.bits() + y * Picture::Width, Picture::bytesPerLine());
    blank_ = false;
    opaque_ = true;
    changed();
}

} // namespace lens
