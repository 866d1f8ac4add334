#pragma once

#include "canvas.h"
#include "model.h"
#include "state.h"

#include <cstdint>
#include <vector>

namespace lens {

// The Einstein radius of the state's lens, rounded [pixels].
int EinsteinRingRadius(const LensState &state);

// A dotted, unfilled circle around the lens as the offsets stand; it keeps
// whatever pen colour the previous drawing left.
void DrawEinsteinRing(const LensState &state, Canvas &canvas);

// The lens as a gray disc with a silver outline, LensMarkerSize pixels
// across: drawn by a run, and shown between runs as the marker shape.
constexpr int LensMarkerSize = 11;
constexpr int LensMarkerRadius = LensMarkerSize / 2;
constexpr Pen LensMarkerPen{Silver, PenStyle::Solid, 1};
constexpr Brush LensMarkerBrush{Gray, BrushStyle::Solid};

// The disc at the lens position that the scroll bars hold now.
void DrawLensMarker(LensState &state, Canvas &canvas, ScrollPositions now);

// Where the marker shape's top-left corner stands for the lens offsets as
// they are [picture pixels]: centred on the lens.
struct Place {
    int left, top;
};
Place LensMarkerPlace(const LensState &state);

// The marker shape's figure: LensMarkerSize rows of LensMarkerSize words in
// the picture's byte order, the disc on a transparent ground.
std::vector<std::uint32_t> LensMarkerFigure();

// With a planet beside the lens: its critical curves and caustics around
// the barycentre as the offsets stand, each in its colour, and then both
// masses as white discs, the host's larger. The pen and brush are as
// before afterwards, so that the ring keeps the colour it would have had.
constexpr Colour CriticalCurveColour = 0x4FB8FF;
constexpr Colour CausticColour = 0xFF4F9A;
constexpr int HostMarkRadius = 3;
constexpr int CompanionMarkRadius = 2;
void DrawPlanetCurves(LensState &state, Canvas &canvas);
void DrawPlanetMasses(LensState &state, Canvas &canvas);

// Gray axes through the star, whatever the lens position.
void DrawAxes(Canvas &canvas);

} // namespace lens
