#pragma once

#include "state.h"

#include <functional>

namespace lens {

// The traced rectangle, in pixels from the lens.
constexpr int FirstRow = -240;
constexpr int LastRow = 240;
constexpr int FirstColumn = -540;
constexpr int LastColumn = 540;

// Called after each traced row with its offset i. The window pumps events
// here. Returning true starts the rows over from a fresh copy of the source
// picture, for when the lens has moved meanwhile (or the source changed).
using RowDone = std::function<bool(int row)>;

// Inverse ray tracing: every pixel of the image plane around the lens takes
// the colour of the source point its ray comes from. The offsets are read
// from the state at each row, so a move between rows takes effect at once.
// Works from a ray map cached per deflection table and skips what the lens
// cannot show; the pictures come out as TraceReference's do.
void TraceLensedPicture(LensState &state, const RowDone &rowDone = {});

// The same trace worked out pixel by pixel, angle, radius and all: slow, and
// kept as the yardstick for the fast one.
void TraceReference(LensState &state, const RowDone &rowDone = {});

} // namespace lens
