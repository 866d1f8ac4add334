/*
 * Draws the marks that lie over the picture: the Einstein ring, the lens marker, a planet's curves
 * and masses, and the axes. Apart from the axes and the marker's standalone figure, positions are
 * the star's pixel plus the state's lens offsets. DrawLensMarker sets those offsets itself, so
 * whatever is drawn after it follows the new position. Pen state carries over from one drawing to
 * the next, so the order of calls affects colours.
 */
#include "overlays.h"

#include "buffercanvas.h"
#include "model.h"
#include "planet.h"

namespace lens {

int EinsteinRingRadius(const LensState &s)
{
    return RoundToInt(EinsteinRadiusOf(GeometryOf(s)));
}

void DrawEinsteinRing(const LensState &s, Canvas &canvas)
{
    const int R = EinsteinRingRadius(s);
    canvas.brush.style = BrushStyle::Clear;
    canvas.pen.style = PenStyle::Dot;
    canvas.ellipse(StarX + s.LensOffsetX - R, StarY + s.LensOffsetY - R,
                   StarX + s.LensOffsetX + R, StarY + s.LensOffsetY + R);
}

void DrawLensMarker(LensState &s, Canvas &canvas, ScrollPositions now)
{
    PlaceLens(s, now);
    canvas.pen = LensMarkerPen;
    canvas.brush = LensMarkerBrush;
    // The extra 1 makes the box 2 * 5 + 1 = 11 pixels across, the same as LensMarkerSize, with the
    // lens on its middle pixel.
    constexpr int R = LensMarkerRadius;
    canvas.ellipse(StarX - R + s.LensOffsetX, StarY + R + 1 + s.LensOffsetY,
                   StarX + R + 1 + s.LensOffsetX, StarY - R + s.LensOffsetY);
}

Place LensMarkerPlace(const LensState &s)
{
    return {StarX + s.LensOffsetX - LensMarkerRadius, StarY + s.LensOffsetY - LensMarkerRadius};
}

std::vector<std::uint32_t> LensMarkerFigure()
{
    BufferCanvas canvas(LensMarkerSize, LensMarkerSize);
    canvas.pen = LensMarkerPen;
    canvas.brush = LensMarkerBrush;
    canvas.ellipse(0, 0, LensMarkerSize, LensMarkerSize);
    // Copies the pixels into the vector, since the canvas that owns them ends with this function.
    return {canvas.pixels(), canvas.pixels() + LensMarkerSize * LensMarkerSize};
}

namespace {

struct PixelPoint {
    int x, y;
};

PixelPoint OnDisplay(const LensState &s, SkyPoint p)
{
    // Sky y points up and pixel rows count downwards, hence the minus sign.
    return {RoundToInt(StarX + s.LensOffsetX + p.x * EinsteinRadius),
            RoundToInt(StarY + s.LensOffsetY - p.y * EinsteinRadius)};
}

// A closed polyline; a curve of a single point (the lone lens's caustic)
// as a dot.
void DrawClosed(const LensState &s, Canvas &canvas, const std::vector<SkyPoint> &curve)
{
    if (curve.empty())
        return;
    // Starting from the last point makes the first segment the one that closes the curve.
    PixelPoint from = OnDisplay(s, curve.back());
    if (curve.size() == 1) {
        canvas.line(from.x, from.y, from.x + 1, from.y);
        return;
    }
    for (const SkyPoint &point : curve) {
        const PixelPoint to = OnDisplay(s, point);
        // Neighbouring points often round to the same pixel; such segments have no length and are
        // skipped.
        if (to.x != from.x || to.y != from.y)
            canvas.line(from.x, from.y, to.x, to.y);
        from = to;
    }
    // line() leaves out its end, which the next segment began with but the
    // last one does not.
    canvas.line(from.x, from.y, from.x + 1, from.y);
}

void DrawMass(const LensState &s, Canvas &canvas, SkyPoint at, int radius)
{
    const PixelPoint p = OnDisplay(s, at);
    // As with the lens marker, the extra 1 keeps the disc centred: radius 3 gives a box 7 pixels
    // across.
    canvas.ellipse(p.x - radius, p.y - radius, p.x + radius + 1, p.y + radius + 1);
}

} // namespace

void DrawPlanetCurves(LensState &s, Canvas &canvas)
{
    const auto model = PlanetModelFor(s);
    if (!model)
        return;
    // Taken only once there is a model, and put back below, because DrawEinsteinRing sets the
    // pen's style but inherits its colour.
    const Pen pen = canvas.pen;
    canvas.pen = {CriticalCurveColour, PenStyle::Solid, 1};
    for (const auto &curve : model->curves.critical)
        DrawClosed(s, canvas, curve);
    canvas.pen.colour = CausticColour;
    for (const auto &curve : model->curves.caustics)
        DrawClosed(s, canvas, curve);
    canvas.pen = pen;
}

void DrawPlanetMasses(LensState &s, Canvas &canvas)
{
    if (!s.Planet)
        return;
    const Pen pen = canvas.pen;
    const Brush brush = canvas.brush;
    canvas.pen = {Black, PenStyle::Solid, 1};
    canvas.brush = {0xFFFFFF, BrushStyle::Solid};
    const BinaryMasses masses = MassesOf(*s.Planet);
    DrawMass(s, canvas, masses.host, HostMarkRadius);
    // Drawn second, so the companion stays on top where the two discs overlap.
    DrawMass(s, canvas, masses.companion, CompanionMarkRadius);
    canvas.pen = pen;
    canvas.brush = brush;
}

void DrawAxes(Canvas &canvas)
{
    // The pen is left gray and solid, so a ring drawn next comes out gray.
    canvas.pen.colour = Gray;
    canvas.pen.style = PenStyle::Solid;
    canvas.line(StarX, 1, StarX, Picture::Height);
    canvas.line(1, StarY, 1000, StarY);
}

} // namespace lens
