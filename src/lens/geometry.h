#pragma once

#include "constants.h"

#include <cmath>

// The thin point-mass lens, as the deflection table and the exact curves
// take it. A ray meeting the image plane r pixels from the lens leaves the
// observer at angle theta, crosses the lens plane at xi, is bent towards the
// axis by alpha = 4GM/(c^2 xi) and meets the source plane at beta, signed
// (beta < 0: on the far side of the lens):
//   theta = arctan(r / divisor), xi = tan(theta) Dl, alpha = strength / xi,
//   beta = xi - tan(alpha - theta) (Ds - Dl).
// At small radii alpha exceeds a full turn; the tangent then gives wild
// values, which are kept as they are.
namespace lens {

// Distances from the observer [pixels] and 4GM/c^2 [pixels]; the ray angle
// divisor equals the source distance, so that without a lens beta = r.
struct LensGeometry {
    double sourceDistance = ModelSourceDistance;
    double lensDistance = ModelLensDistance;
    double strength = ModelLensStrength;
    double rayAngleDivisor = RayAngleDivisor;
};

// Every step of one ray's way through the lens.
struct LensRay {
    double rayAngle;        // theta [radians]
    double impactParameter; // xi [pixels]
    double deflectionAngle; // alpha [radians]
    double sourceRadius;    // beta [pixels]
};

// Inline: the exact curves call it in their innermost loop.
inline LensRay RayThroughLens(double r, const LensGeometry &g)
{
    LensRay ray{};
    ray.rayAngle = std::atan(r / g.rayAngleDivisor);
    ray.impactParameter = std::tan(ray.rayAngle) * g.lensDistance;
    ray.deflectionAngle = g.strength / ray.impactParameter;
    ray.sourceRadius = ray.impactParameter
        - std::tan(ray.deflectionAngle - ray.rayAngle) * (g.sourceDistance - g.lensDistance);
    return ray;
}

// The Einstein radius at the image plane [pixels].
constexpr double EinsteinRadiusOf(const LensGeometry &g)
{
    return EinsteinRadiusFor(g.sourceDistance, g.lensDistance, g.strength);
}

} // namespace lens
