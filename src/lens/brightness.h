#pragma once

#include "constants.h"
#include "picture.h"

namespace lens {

// Lit pixels of the undistorted source picture: the star's area.
constexpr int BrightnessNorm = StarPixels;

int CountLitPixels(const Picture &picture);

// The amplification: lit pixels of the lensed picture relative to the star.
double MeasureBrightness(const Picture &work);

} // namespace lens
