#pragma once

#include "picture.h"

namespace lens {

// The axes of the reference picture, one pixel wide through the star.
constexpr Colour ReferenceAxisColour = 0x7F7F7F;

bool IsStarPixel(int x, int y);

// The undistorted star: black, with a yellow disc that dims from 255 at its
// centre to 118 at its rim, red and green equal, blue 0.
Picture MakeSourcePicture();
// The small star, dimming the same way over its smaller disc.
Picture MakeSmallStarPicture();

// What the display shows beneath an empty drawing layer: the picture behind
// the lens with the axes along the star's row and column wherever it is
// black.
Picture MakeReferencePicture(const Picture &source);
// The star's.
Picture MakeReferencePicture();

} // namespace lens
