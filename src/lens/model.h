#pragma once

#include "canvas.h"
#include "state.h"

#include <cstdint>

namespace lens {

// The Einstein radius at the image plane [pixels]; a scroll position counts
// hundredths of it.
constexpr double EinsteinRadiusPixels = 94.8683;

// Nearest integer, ties to even; throws std::range_error outside int32.
std::int32_t RoundToInt(double value);

std::int32_t PositionToOffset(int position);

void BuildDeflectionTable(LensState &state);

// Wipes the display, restores WorkBitmap to the source picture, puts the
// lens back on the star and rebuilds the table.
void ResetModel(LensState &state, Canvas &display);

} // namespace lens
