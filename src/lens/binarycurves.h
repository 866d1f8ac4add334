#pragma once

#include "binarylens.h"

#include <vector>

namespace lens {

// The binary lens's critical curves, where the Jacobian's determinant
// vanishes, and the caustics they map to in the source plane, as closed
// polylines for drawing: each curve's last point joins its first, and
// caustics[k] is the image of critical[k] point by point. Sky coordinates
// [Einstein radii] from the barycentre, with the lens axis's angle applied.
//
// The critical points are the roots z of sum_i m_i / (z - z_i)^2 = e^{-i phi}
// for phi around the circle (Witt 1990), followed from angle to angle and
// closed where the roots come back to themselves: one, two or three curves.
// Angles are added wherever neighbouring points lie more than two pixels
// apart, and every curve, however small, is a closed shape of at least a
// hundred points. The lone lens (q = 0) has the Einstein ring around the
// host, and its caustic is the host's position as a single point.
struct BinaryCurves {
    std::vector<std::vector<SkyPoint>> critical;
    std::vector<std::vector<SkyPoint>> caustics;
};

BinaryCurves BinaryCriticalCurves(const BinaryLens &lens);

} // namespace lens
