#pragma once

// The brightness amplification of a star by a point-mass lens. Distances u
// (lens to star centre) and radii rho are in Einstein radii. A NaN, infinite
// or negative argument gives NaN, with one exception: a star infinitely far
// from the lens (u = +infinity, rho finite) is not amplified, 1.
namespace lens {

// From this ratio u / rho on, FiniteSourceAmplification takes the series for
// a disc far from the lens instead of the closed form.
constexpr double SeriesFromDistanceRatio = 10;

// The lens-star distance [Einstein radii] for a lens offset [pixels].
double LensStarDistance(int offsetX, int offsetY);

// A point source: A(u) = (u^2 + 2) / (u sqrt(u^2 + 4)); infinite at 0 and
// never below 1.
double PointSourceAmplification(double u);

// A uniformly bright disc of radius rho: the mean of A over it. In closed
// form with complete elliptic integrals (Witt and Mao 1994), sqrt(1 + 4/rho^2)
// at u = 0; far from the lens the series
//   A + rho^2/8 lap A + rho^4/192 lap^2 A + ... + rho^2k/(4^k k! (k+1)!) lap^k A,
// since the closed form loses (u/rho)^2 ulps to cancellation there. rho = 0
// is the point source.
double FiniteSourceAmplification(double u, double rho);

// The same, integrating the point-source amplification over the disc in
// polar coordinates around the lens: slow, and independent of the closed
// form and the series, so each checks the other.
double FiniteSourceAmplificationByIntegration(double u, double rho);

} // namespace lens
