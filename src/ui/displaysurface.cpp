#include "displaysurface.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <cstdlib>

namespace {

QColor toQColor(lens::Colour c)
{
    return QColor::fromRgb(QRgb(0xFF000000u | c));
}

} // namespace

DisplaySurface::DisplaySurface(QWidget *parent)
    : QWidget(parent), layer_(lens::Picture::Width, lens::Picture::Height, QImage::Format_ARGB32_Premultiplied)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    layer_.fill(Qt::transparent);
}

bool DisplaySurface::drawable() const
{
    return !(hidden_ && hidden_());
}

void DisplaySurface::refresh()
{
    layer_.fill(Qt::transparent);
    brush = lens::Brush{RepaintBrushColour, lens::BrushStyle::Solid};
    update();
}

// Box [l, r) x [t, b): Qt's outline of QRect(l, t, w - 1, h - 1) at pen
// width 1 without antialiasing covers exactly that.
void DisplaySurface::ellipse(int x1, int y1, int x2, int y2)
{
    if (!drawable())
        return;
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    if (r - l < 1 || b - t < 1)
        return;
    QPainter painter(&layer_);
    QPen qpen(toQColor(pen.colour), pen.width, pen.style == lens::PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(qpen);
    painter.setBrush(brush.style == lens::BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(toQColor(brush.colour)));
    painter.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    update();
}

// Bresenham from A up to, not including, B; a dotted pen sets one pixel of
// every three and leaves the gaps alone.
void DisplaySurface::line(int x1, int y1, int x2, int y2)
{
    if (!drawable())
        return;
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const QRgb colour = toQColor(pen.colour).rgba();
    int err = dx + dy;
    for (int x = x1, y = y1, n = 0; x != x2 || y != y2; ++n) {
        const bool ink = pen.style == lens::PenStyle::Solid || n % 3 == 0;
        if (ink && layer_.rect().contains(x, y))
            layer_.setPixel(x, y, colour);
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
    update();
}

void DisplaySurface::drawPicture(const lens::Picture &picture)
{
    if (!drawable())
        return;
    // Picture words are opaque 0xFFRRGGBB, valid premultiplied pixels as they are.
    for (int y = 0; y < lens::Picture::Height; ++y)
        std::memcpy(layer_.scanLine(y), picture.bits() + y * lens::Picture::Width, lens::Picture::bytesPerLine());
    update();
}

void DisplaySurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(event->rect(), layer_, event->rect());
}
