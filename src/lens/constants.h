#pragma once

#include <cstdint>
#include <limits>

// The numbers the lens, the pictures and the exact curves are made of, each
// with its unit. Everything else derives from these.
namespace lens {

constexpr double Pi = 3.14159265358979323846;

// The picture every part of the program works on [pixels].
constexpr int PictureWidth = 700;
constexpr int PictureHeight = 400;

// The star stands at the picture centre, the origin of the lens offset
// [pixels]. It is the pixels with dx^2 + dy^2 <= StarRadiusSquared around
// that centre [pixels^2]: BrightnessNorm of them, 35 across.
constexpr int StarX = 350;
constexpr int StarY = 200;
constexpr int StarRadiusSquared = 320;
// The star's lit pixels [pixels]: the norm of the window's reading.
constexpr int BrightnessNorm = 1005;

// The traced rectangle around the lens [pixels]: rows i, columns j.
constexpr int FirstRow = -240;
constexpr int LastRow = 240;
constexpr int FirstColumn = -540;
constexpr int LastColumn = 540;

// The scroll bars that place the lens [hundredths of an Einstein radius]:
// the horizontal one from -ScrollLimitX (left) to ScrollLimitX, the
// vertical one from -ScrollLimitY (top) to ScrollLimitY, counting
// downwards; where they stand at start, and their small and large steps.
constexpr int ScrollLimitX = 340;
constexpr int ScrollLimitY = 120;
constexpr int InitialScrollX = -70;
constexpr int InitialScrollY = -20;
constexpr int ScrollSmallStep = 1;
constexpr int ScrollLargeStep = 10;

// "Start" hands control to the user after every PauseEveryRows-th row; the
// progress bar grows a pixel every RowsPerProgressPixel rows, and stands
// at IdleProgressWidth when no run has filled it [pixels].
constexpr int PauseEveryRows = 15;
constexpr double RowsPerProgressPixel = 5.5;
constexpr int IdleProgressWidth = 2;

// A passage of the lens ("Vorbeiflug", and the tool's sweep) takes every
// position of the horizontal scroll bar, left to right.
constexpr int SweepFirstX = -ScrollLimitX;
constexpr int SweepLastX = ScrollLimitX;
constexpr int SweepSteps = SweepLastX - SweepFirstX + 1;

// The grid that can stand behind the lens: thin lines this far apart
// [Einstein radii], every tenth brighter.
constexpr double GridSpacing = 0.1;

// A picture file put behind the lens is outside input, measured before it
// is decoded: at most this many bytes (some decoders read a file whole)
// and this many pixels as its header gives them.
constexpr long long MaxPictureFileBytes = 256LL << 20;
constexpr long long MaxPicturePixels = 50'000'000;

// The thin point-mass lens: distances from the observer to the source and
// lens planes [pixels], and its 4GM/c^2 [pixels], so that a ray passing at
// xi pixels is bent by ModelLensStrength / xi [radians].
constexpr double ModelSourceDistance = 1000;
constexpr double ModelLensDistance = 500;
constexpr double ModelLensStrength = 9;
// The table's ray angle is arctan(r / RayAngleDivisor): a literal, equal to
// the source distance but not read from it.
constexpr double RayAngleDivisor = 1000;

// The radial deflection table: entries 0..TableSize-1 [pixels], computed up
// to TracedRadius; NoRay marks a radius without a known ray.
constexpr int TableSize = 601;
constexpr int TracedRadius = 540;
constexpr std::int32_t NoRay = -1000;

namespace detail {
// Newton's iteration from above, a fixed number of steps: enough for any
// argument used here, and it cannot cycle. NaN for a negative argument.
constexpr double Sqrt(double x)
{
    if (x < 0)
        return std::numeric_limits<double>::quiet_NaN();
    double root = x > 1 ? x : 1;
    for (int step = 0; step < 64; ++step)
        root = (root + x / root) / 2;
    return root;
}
} // namespace detail

// The Einstein radius at the image plane [pixels] of a lens of 4GM/c^2 =
// strength [pixels], the lens and source planes at lensDistance and
// sourceDistance from the observer [pixels]:
// (Ds / Dl) * sqrt(strength * Dl * (Ds - Dl) / Ds).
constexpr double EinsteinRadiusFor(double sourceDistance, double lensDistance, double strength)
{
    return sourceDistance / lensDistance
        * detail::Sqrt(strength * lensDistance * (sourceDistance - lensDistance) / sourceDistance);
}

// The model's, 94.868...
constexpr double EinsteinRadius = EinsteinRadiusFor(ModelSourceDistance, ModelLensDistance, ModelLensStrength);

// The same radius as the scroll positions count it: a position is hundredths
// of this many pixels. A literal, so that the offsets never move with the
// last digits of the model's radius; it must still be that radius.
constexpr double EinsteinRadiusPixels = 94.8683;
static_assert(EinsteinRadiusPixels - EinsteinRadius < 5e-5 && EinsteinRadius - EinsteinRadiusPixels < 5e-5,
              "the scroll positions' Einstein radius is not the model's");

// The star as the exact curves take it: a uniform disc of BrightnessNorm
// pixels' area, radius about 17.886 [pixels], 0.1885 [Einstein radii].
constexpr double StarDiscRadius = detail::Sqrt(BrightnessNorm / Pi);
constexpr double StarRadiusEinstein = StarDiscRadius / EinsteinRadius;

// "Kleiner Stern": the same star at about a quarter of the radius, small
// enough beside a planet's caustic to show its spike. SmallStarLit pixels
// with dx^2 + dy^2 <= SmallStarRadiusSquared, radius 0.049 [Einstein radii].
constexpr int SmallStarRadiusSquared = 20;
constexpr int SmallStarLit = 69;
constexpr double SmallStarDiscRadius = detail::Sqrt(SmallStarLit / Pi);
constexpr double SmallStarRadiusEinstein = SmallStarDiscRadius / EinsteinRadius;

} // namespace lens
