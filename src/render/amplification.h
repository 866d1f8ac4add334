#pragma once

namespace render {

// The Einstein radius at the image plane [pixels], from the lens the model
// sets up: 2 * sqrt(4GM/c^2 * Dl * (Ds - Dl) / Ds) with 9, 500 and 1000.
double EinsteinRadius();

// The star's radius in Einstein radii: a uniform disc of BrightnessNorm pixels.
double StarRadius();

// The lens-star distance in Einstein radii for a lens offset in pixels.
double LensStarDistance(int offsetX, int offsetY);

// A point source at distance u: (u^2 + 2) / (u sqrt(u^2 + 4)); infinite at 0.
double PointSourceAmplification(double u);

// A uniformly bright disc of radius rho at distance u, in closed form with
// complete elliptic integrals (Witt and Mao 1994).
double FiniteSourceAmplification(double u, double rho);

// The same, integrating the point-source amplification over the disc in
// polar coordinates around the lens: slow, and independent of the closed
// form, so each checks the other.
double FiniteSourceAmplificationByIntegration(double u, double rho);

} // namespace render
