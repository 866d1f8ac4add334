#pragma once

#include "picture.h"

namespace lens {

// The axes of the reference picture, one pixel wide through the star.
constexpr Colour ReferenceAxisColour = 0x7F7F7F;

bool IsStarPixel(int x, int y);

// The undistorted star: black, with a yellow disc that dims from 255 at its
// centre to 118 at its rim, red and green equal, blue 0.
Picture MakeSourcePicture();

// The source picture with the axes along the star's row and column, except
// where the star covers them.
Picture MakeReferencePicture();

} // namespace lens
