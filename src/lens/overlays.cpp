#include "overlays.h"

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
    canvas.pen = Pen{Silver, PenStyle::Solid, 1};
    canvas.brush = Brush{Gray, BrushStyle::Solid};
    canvas.ellipse(StarX - 5 + s.LensOffsetX, StarY + 6 + s.LensOffsetY,
                   StarX + 6 + s.LensOffsetX, StarY - 5 + s.LensOffsetY);
}

void DrawAxes(Canvas &canvas)
{
    canvas.pen.colour = Gray;
    canvas.pen.style = PenStyle::Solid;
    canvas.line(StarX, 1, StarX, Picture::Height);
    canvas.line(1, StarY, 1000, StarY);
}

} // namespace lens
