#pragma once

#include "picture.h"
#include "reading.h"
#include "state.h"
#include "texts.h"

#include <string>
#include <vector>

// What the traced picture shows, in words, for those who cannot see it.
namespace lens {

// An image of the star is an 8-connected group of at least this many lit
// pixels; fewer are stray rays.
constexpr int LeastImagePixels = 5;

// Where an image lies seen from the lens: eight directions, from the
// centre of its pixels.
enum class Direction { Right, UpperRight, Up, UpperLeft, Left, LowerLeft, Down, LowerRight };

struct StarImage {
    int pixels = 0;
    Direction direction = Direction::Right;
    // It encloses the lens: an Einstein ring.
    bool ring = false;
    // Stretched round the lens: longer along the ring than across it.
    bool arc = false;
};

// The images in the work picture around the lens at (lensX, lensY)
// [picture pixels], largest first.
std::vector<StarImage> FindStarImages(const Picture &work, int lensX, int lensY);

// The display's description after a run: for the star its images, where
// they lie and whether one forms a ring or arcs; for any other picture its
// name; and the reading.
std::string DescribeRun(const Texts &texts, const LensState &state, const Reading &reading,
                        const std::string &pictureName);

} // namespace lens
