#pragma once

#include "geometry.h"

// The star's brightness under the program's own lens: the deflection
// table's formula (geometry.h) taken as a continuous mapping, with no
// rounding and no pixels. A ray meeting the image plane r pixels from the
// lens in direction phi lands at beta(r) in direction phi.
// Close to the lens alpha - theta passes pi/2 and the tangent wraps round
// again and again; only the branch outside that, where beta rises from
// -infinity to +infinity, is taken. Unlike the textbook lens equation
// beta = r - E^2 / r this keeps the angles whole.
namespace lens {

// beta(r) [pixels] for a ray r pixels from the lens, on any branch.
double OwnLensSourceRadius(double r, const LensGeometry &geometry = {});

// Beyond this distance from the lens [pixels] the rays run within a
// milliradian of the picture plane, and tan(arctan(r / divisor)) no longer
// returns r / divisor to the digits the integral needs.
constexpr double OwnLensMaxOffset = 1e6;

// The radius r [pixels] on the outer branch where beta(r) = s [pixels]:
// NaN for a NaN or infinite s or a geometry that is no lens, and meant for
// |s| up to about OwnLensMaxOffset.
double OwnLensImageRadius(double s, const LensGeometry &geometry = {});

// The amplification of the star's uniform disc (radius StarDiscRadius)
// with its centre `offset` pixels from the lens, not necessarily whole: its
// images' area on the outer branch over its own area. NaN for an offset
// that is NaN, negative or above OwnLensMaxOffset, and for a geometry that
// is not a lens between observer and source.
double OwnLensAmplification(double offset, const LensGeometry &geometry = {});

} // namespace lens
