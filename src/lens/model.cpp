/*
 * Converts between scroll positions, pixel offsets and points of the picture, and fills the
 * state's deflection table from the lens the state holds. The conversions go through RoundToInt,
 * so a value beyond 32 bits throws instead of wrapping. The table is built from the distances and
 * strength, not from the lens offsets, so moving the lens with PlaceLens needs no rebuild.
 */
#include "model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace lens {

std::int32_t RoundToInt(double value)
{
    // Ties go to even under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // Negating the range test also catches NaN, for which both comparisons are false.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min()
          && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw std::range_error("value out of the 32-bit integer range");
    return static_cast<std::int32_t>(rounded);
}

std::int32_t PositionToOffset(int position)
{
    return RoundToInt(position * EinsteinRadiusPixels / 100);
}

std::int32_t OffsetToPosition(double pixels)
{
    return RoundToInt(pixels * 100 / EinsteinRadiusPixels);
}

ScrollPositions PositionsAt(double x, double y)
{
    // The pixel under the point, held first, so that no point, however far
    // out, overflows.
    const auto held = [](double at, int centre, int limit) {
        // The limit's offset may have been rounded down by up to half a pixel; one pixel more
        // ensures that a point far out still converts to at least the limit, which the last clamp
        // then cuts to exactly the limit.
        const double reach = PositionToOffset(limit) + 1.0;
        const double pixel = std::clamp(std::floor(at) - centre, -reach, reach);
        return std::clamp(OffsetToPosition(pixel), -limit, limit);
    };
    return {held(x, StarX, ScrollLimitX), held(y, StarY, ScrollLimitY)};
}

void PlaceLens(LensState &state, ScrollPositions at)
{
    state.LensOffsetX = PositionToOffset(at.x);
    state.LensOffsetY = PositionToOffset(at.y);
}

LensGeometry GeometryOf(const LensState &s)
{
    LensGeometry geometry;
    geometry.sourceDistance = s.SourceDistance;
    geometry.lensDistance = s.LensDistance;
    geometry.strength = s.LensStrength;
    return geometry;
}

void BuildDeflectionTable(LensState &s)
{
    const LensGeometry geometry = GeometryOf(s);
    for (int r = 1; r <= TracedRadius; ++r) {
        const LensRay ray = RayThroughLens(r, geometry);
        s.RayAngle = ray.rayAngle;
        s.ImpactParameter = ray.impactParameter;
        s.DeflectionAngle = ray.deflectionAngle;
        s.SourceRadius = ray.sourceRadius;
        s.DeflectionTable.at(r) = RoundToInt(ray.sourceRadius);
    }
}

void ResetModel(LensState &s, Canvas &display)
{
    display.refresh();
    s.WorkBitmap = s.SourcePicture;
    for (int r = 1; r < TableSize; ++r)
        s.DeflectionTable[r] = NoRay;
    const LensGeometry model;
    s.SourceDistance = model.sourceDistance;
    s.LensDistance = model.lensDistance;
    s.LensStrength = model.strength;
    s.LensOffsetX = 0;
    s.LensOffsetY = 0;
    // Must come after the geometry is set, since the table is computed from it; entries above
    // TracedRadius keep NoRay.
    BuildDeflectionTable(s);
}

} // namespace lens
