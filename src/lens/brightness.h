#pragma once

#include "constants.h"
#include "picture.h"

namespace lens {

// Non-black pixels, however dim.
int CountLitPixels(const Picture &picture);

// The amplification of any source picture: lit pixels of the lensed picture
// relative to those of the source itself. A source without a lit pixel has
// none: the result is then not a number, and a front end should refuse such
// a source before tracing it.
double MeasureBrightness(int workLit, int sourceLit);
double MeasureBrightness(const Picture &work, const Picture &source);

// The star's, relative to BrightnessNorm (constants.h): the reading the
// window shows.
double MeasureBrightness(const Picture &work);

} // namespace lens
