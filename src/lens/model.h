#pragma once

#include "canvas.h"
#include "state.h"

#include <cstdint>

namespace lens {

// Nearest integer, ties to even; throws std::range_error outside int32.
std::int32_t RoundToInt(double value);

std::int32_t PositionToOffset(int position);

// Where the scroll bars stand [hundredths of an Einstein radius]: x to the
// right, y downwards as the vertical scroll bar counts.
struct ScrollPositions {
    int x = 0;
    int y = 0;
};

// Sets both lens offsets from the scroll positions.
void PlaceLens(LensState &state, ScrollPositions at);

void BuildDeflectionTable(LensState &state);

// Wipes the display, restores WorkBitmap to the source picture, puts the
// lens back on the star and rebuilds the table.
void ResetModel(LensState &state, Canvas &display);

} // namespace lens
