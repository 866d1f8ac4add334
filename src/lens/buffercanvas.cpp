#include "buffercanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace lens {

namespace {

struct Span {
    int x, y, length;
};

std::uint32_t Word(Colour c)
{
    return Picture::WordOf(c);
}

// The ellipse through the edges of the rectangle (0, 0)-(w, h), both
// corners included, is the one Qt's raster engine draws without
// antialiasing: a midpoint walk down the top-right quarter from the middle
// column, visiting each row's run of outline pixels as (x, y, length) with
// x counted right of the middle and y up from it. The sums stay multiples
// of 1/16, exact in a double.
template <class Visit>
void WalkQuarter(int w, int h, Visit visit)
{
    const double a = w / 2.0, b = h / 2.0;
    double d = b * b - a * a * b + 0.25 * a * a;
    int x = 0, y = (h + 1) / 2, start = 0;
    while (a * a * (2 * y - 1) > 2 * b * b * (x + 1)) {
        if (d < 0) {
            d += b * b * (2 * x + 3);
        } else {
            d += b * b * (2 * x + 3) + a * a * (2 - 2 * y);
            visit(start, y, x - start + 1);
            start = x + 1;
            --y;
        }
        ++x;
    }
    visit(start, y, x - start + 1);

    d = b * b * (x + 0.5) * (x + 0.5) + a * a * ((y - 1) * (y - 1) - b * b);
    while (y > (h & 1)) {
        if (d < 0) {
            d += b * b * (2 * x + 2) + a * a * (3 - 2 * y);
            ++x;
        } else {
            d += a * a * (3 - 2 * y);
        }
        --y;
        visit(x, y, 1);
    }
}

// A rectangle without width or height gets no fill and a line instead: the
// whole column, or the row less its last pixel but at least two.
template <class Paint>
void ThinEllipse(int w, int h, Paint paint)
{
    if (w == 0 && h == 0)
        return;
    if (w == 0)
        for (int y = 0; y <= h; ++y)
            paint(Span{0, y, 1}, true);
    else
        paint(Span{0, 0, std::max(w, 2)}, true);
}

// Each quarter run mirrored to the left and to the bottom as Qt mirrors it,
// with the fill from the left run's last pixel up to the right run handed
// out before the outline, which is painted over it.
template <class Paint>
void EllipseSpans(int w, int h, Paint paint)
{
    if (w == 0 || h == 0) {
        ThinEllipse(w, h, paint);
        return;
    }
    const int midX = (w + 1) / 2, midY = (h + 1) / 2;
    WalkQuarter(w, h, [&](int x, int y, int length) {
        const int rightX = midX + x, top = midY - y;
        const int leftX = 2 * midX - rightX - (length - 1) - (w & 1);
        const int leftLength = std::min(length, rightX - leftX);
        const int bottom = 2 * midY - top - (h & 1);
        const int rows = bottom > top ? 2 : 1;
        if (leftX + leftLength < rightX) {
            const int fillX = leftX + leftLength - 1;
            for (int k = 0; k < rows; ++k)
                paint(Span{fillX, k ? bottom : top, rightX - fillX}, false);
        }
        for (int k = 0; k < rows; ++k) {
            paint(Span{leftX, k ? bottom : top, leftLength}, true);
            paint(Span{rightX, k ? bottom : top, length}, true);
        }
    });
}

} // namespace

BufferCanvas::BufferCanvas(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * height, 0)
{
}

void BufferCanvas::refresh()
{
    std::fill(pixels_.begin(), pixels_.end(), 0);
    blank_ = true;
    opaque_ = false;
    changed();
}

void BufferCanvas::span(int x, int y, int length, std::uint32_t word)
{
    if (y < 0 || y >= height_)
        return;
    const int from = std::max(x, 0), to = std::min(x + length, width_);
    if (from < to)
        std::fill_n(pixels_.begin() + y * width_ + from, to - from, word);
}

void BufferCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    if (!drawable())
        return;
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    if (r - l < 1 || b - t < 1)
        return;
    const int w = r - l - 1, h = b - t - 1;
    const bool solidPen = pen.style == PenStyle::Solid, fill = brush.style == BrushStyle::Solid;
    EllipseSpans(w, h, [&](Span s, bool outline) {
        if (outline ? solidPen : fill)
            span(l + s.x, t + s.y, s.length, Word(outline ? pen.colour : brush.colour));
    });
    if (!solidPen) {
        if (w != dotsWidth_ || h != dotsHeight_) {
            dots_ = dottedOutline(w, h);
            dotsWidth_ = w;
            dotsHeight_ = h;
        }
        for (const Dot &dot : dots_)
            span(l + dot.x, t + dot.y, 1, Word(pen.colour));
    }
    blank_ = false;
    changed();
}

// A dotted outline is every third pixel of the solid one, taken in order
// around the centre, so that it stays within the box and the gaps keep what
// lies below. Pixels are taken row by row, left to right, before sorting, so
// that pixels at equal angles come out as they always did.
std::vector<BufferCanvas::Dot> BufferCanvas::dottedOutline(int width, int height)
{
    const int maskWidth = width + 1, maskHeight = height + 1;
    std::vector<char> mask(std::size_t(maskWidth) * maskHeight, 0);
    EllipseSpans(width, height, [&](Span s, bool outline) {
        if (outline && s.y >= 0 && s.y < maskHeight)
            for (int x = std::max(s.x, 0); x < std::min(s.x + s.length, maskWidth); ++x)
                mask[std::size_t(s.y) * maskWidth + x] = 1;
    });

    const double centreX = width / 2.0, centreY = height / 2.0;
    std::vector<std::pair<double, Dot>> outline;
    for (int y = 0; y < maskHeight; ++y)
        for (int x = 0; x < maskWidth; ++x)
            if (mask[std::size_t(y) * maskWidth + x])
                outline.emplace_back(std::atan2(y - centreY, x - centreX), Dot{x, y});
    std::sort(outline.begin(), outline.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Dot> dots;
    for (std::size_t k = 0; k < outline.size(); k += 3)
        dots.push_back(outline[k].second);
    return dots;
}

// Bresenham from A up to, not including, B; a dotted pen sets one pixel of
// every three and leaves the gaps alone.
void BufferCanvas::line(int x1, int y1, int x2, int y2)
{
    if (!drawable())
        return;
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const std::uint32_t word = Word(pen.colour);
    int err = dx + dy;
    for (int x = x1, y = y1, n = 0; x != x2 || y != y2; ++n) {
        if (pen.style == PenStyle::Solid || n % 3 == 0)
            span(x, y, 1, word);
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

void BufferCanvas::drawPicture(const Picture &picture)
{
    if (!drawable())
        return;
    // Picture words are opaque 0xFFRRGGBB, valid premultiplied pixels as
    // they are; a smaller canvas takes the picture's top left corner.
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_.data() + std::size_t(y) * width_, picture.bits() + std::size_t(y) * Picture::Width,
                    std::size_t(width_) * sizeof(std::uint32_t));
    blank_ = false;
    opaque_ = true;
    changed();
}

} // namespace lens
