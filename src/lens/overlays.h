#pragma once

#include "canvas.h"
#include "model.h"
#include "state.h"

namespace lens {

// The Einstein radius of the state's lens, rounded [pixels].
int EinsteinRingRadius(const LensState &state);

// A dotted, unfilled circle around the lens as the offsets stand; it keeps
// whatever pen colour the previous drawing left.
void DrawEinsteinRing(const LensState &state, Canvas &canvas);

// An 11-pixel gray disc with a silver outline at the lens position that the
// scroll bars hold now.
void DrawLensMarker(LensState &state, Canvas &canvas, ScrollPositions now);

// Gray axes through the star, whatever the lens position.
void DrawAxes(Canvas &canvas);

} // namespace lens
