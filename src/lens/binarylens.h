#pragma once

#include <vector>

// A lens of two point masses: a host star and its companion (a planet, or
// a second star). Every angle on the sky is in Einstein radii of the total
// mass, x to the right and y upwards, from the barycentre of the two masses.
// The host carries the mass fraction m1 = 1 / (1 + q) and stands at
// -q s / (1 + q) along the lens axis, the companion m2 = q / (1 + q) at
// +s / (1 + q); the axis points at the angle alpha, counter-clockwise from +x.
// An image at theta shows the source at
//   beta = theta - sum_i m_i (theta - theta_i) / |theta - theta_i|^2,
// and q = 0 is the lone point lens beta = theta - theta / |theta|^2.
namespace lens {

struct BinaryLens {
    double massRatio = 0;  // q = m2 / m1
    double separation = 1; // s [Einstein radii]
    double angle = 0;      // alpha [degrees]
};

inline bool operator==(const BinaryLens &a, const BinaryLens &b)
{
    return a.massRatio == b.massRatio && a.separation == b.separation && a.angle == b.angle;
}
inline bool operator!=(const BinaryLens &a, const BinaryLens &b)
{
    return !(a == b);
}

// The range a user may choose from; q = 0 is allowed as well.
constexpr double MinBinaryMassRatio = 1e-6;
constexpr double MaxBinaryMassRatio = 1;
constexpr double MinBinarySeparation = 0.2; // [Einstein radii]
constexpr double MaxBinarySeparation = 4;   // [Einstein radii]
constexpr double MaxBinaryAngle = 360;      // [degrees], from 0

enum class BinaryParameter { None, MassRatio, Separation, Angle };

// The first parameter outside its range (NaN included), in the order q, s,
// alpha; None when the lens is fine.
BinaryParameter InvalidBinaryParameter(const BinaryLens &lens);

// Whether the formulas below make sense for the lens, in range or not: q
// at least 0, s above 0, all three finite. For any other lens the images,
// magnifications and curves are empty or NaN, and its ray map has no rays.
bool IsComputable(const BinaryLens &lens);

// A position on the sky [Einstein radii], as described above.
struct SkyPoint {
    double x = 0;
    double y = 0;
};

struct BinaryMasses {
    SkyPoint host;
    SkyPoint companion;
    double hostMass = 1;      // m1, a fraction of the total
    double companionMass = 0; // m2
};
BinaryMasses MassesOf(const BinaryLens &lens);

// The lens equation: where the ray seen at image position theta comes from.
SkyPoint BinarySource(const BinaryLens &lens, SkyPoint image);
// det d(beta) / d(theta) there: 0 on the critical curves.
double BinaryJacobian(const BinaryLens &lens, SkyPoint image);

// One image of a point source.
struct BinaryImage {
    SkyPoint position;
    double jacobian = 1; // det d(beta) / d(theta)
    int parity() const { return jacobian < 0 ? -1 : 1; }
    double magnification() const { return 1 / (jacobian < 0 ? -jacobian : jacobian); }
};

// All images of a point source: 3 or 5 of them (2 for q = 0, none for a
// source exactly on the lone lens), each satisfying the lens equation to
// rounding. From the fifth-degree polynomial the lens equation becomes once
// the conjugate position is eliminated (Witt 1990); of its roots, those that
// do not satisfy the lens equation itself are dropped.
std::vector<BinaryImage> BinaryImages(const BinaryLens &lens, SkyPoint source);

// The sum of the images' magnifications; infinite only for a source exactly
// on the lone lens (q = 0), large but finite on a caustic.
double BinaryPointMagnification(const BinaryLens &lens, SkyPoint source);

} // namespace lens
