#pragma once

#include "picture.h"

#include <string>
#include <string_view>

namespace lens {

// Lit pixels of the undistorted source picture: the star's area.
constexpr int BrightnessNorm = 1005;

int CountLitPixels(const Picture &picture);

// The amplification: lit pixels of the lensed picture relative to the star.
double MeasureBrightness(const Picture &work);

// Fixed notation, two decimals, with the caller's decimal separator.
std::string FormatFixed2(double value, std::string_view decimalPoint);

} // namespace lens
