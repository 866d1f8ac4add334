#pragma once

#include "canvas.h"
#include "geometry.h"
#include "state.h"

#include <cstdint>

namespace lens {

// Nearest integer, ties to even; throws std::range_error outside int32.
std::int32_t RoundToInt(double value);

// A scroll position [hundredths of an Einstein radius] as a lens offset
// [pixels], and back: the position whose offset is nearest to a number of
// pixels. A position's step is less than a pixel, so every whole offset
// comes back as itself.
std::int32_t PositionToOffset(int position);
std::int32_t OffsetToPosition(double pixels);

// Where the scroll bars stand [hundredths of an Einstein radius]: x to the
// right, y downwards as the vertical scroll bar counts.
struct ScrollPositions {
    int x = 0;
    int y = 0;
};

// The scroll positions that put the lens on the pixel under a point of the
// picture (x, y) [picture pixels from its top-left corner], held inside the
// scroll bars' ranges: where a lens dragged there is dropped.
ScrollPositions PositionsAt(double x, double y);

// Sets both lens offsets from the scroll positions.
void PlaceLens(LensState &state, ScrollPositions at);

// The lens the state holds, with the table's ray angle divisor.
LensGeometry GeometryOf(const LensState &state);

// Entry r of the table is where the ray through radius r meets the source
// plane, rounded; the state keeps the steps of the last ray, r = TracedRadius.
void BuildDeflectionTable(LensState &state);

// Wipes the display, restores WorkBitmap to the source picture, gives the
// state the model's lens, puts it back on the star and rebuilds the table.
void ResetModel(LensState &state, Canvas &display);

} // namespace lens
