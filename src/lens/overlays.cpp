#include "overlays.h"

#include "buffercanvas.h"
#include "model.h"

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
    BufferCanvas canvas;
    canvas.pen = LensMarkerPen;
    canvas.brush = LensMarkerBrush;
    canvas.ellipse(0, 0, LensMarkerSize, LensMarkerSize);
    std::vector<std::uint32_t> figure;
    for (int y = 0; y < LensMarkerSize; ++y)
        figure.insert(figure.end(), canvas.pixels() + y * Picture::Width,
                      canvas.pixels() + y * Picture::Width + LensMarkerSize);
    return figure;
}

void DrawAxes(Canvas &canvas)
{
    canvas.pen.colour = Gray;
    canvas.pen.style = PenStyle::Solid;
    canvas.line(StarX, 1, StarX, Picture::Height);
    canvas.line(1, StarY, 1000, StarY);
}

} // namespace lens
