#include "model.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace lens {

std::int32_t RoundToInt(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min()
          && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw std::range_error("value out of the 32-bit integer range");
    return static_cast<std::int32_t>(rounded);
}

std::int32_t PositionToOffset(int position)
{
    return RoundToInt(position * EinsteinRadiusPixels / 100);
}

// A thin point-mass lens: a ray leaving the observer at angle theta crosses
// the lens plane at xi, is bent towards the axis by alpha = 4GM/(c^2 xi) and
// travels on to the source plane. At small radii alpha exceeds a full turn;
// the tangent then gives wild values, which the table keeps as they are.
void PlaceLens(LensState &state, ScrollPositions at)
{
    state.LensOffsetX = PositionToOffset(at.x);
    state.LensOffsetY = PositionToOffset(at.y);
}

void BuildDeflectionTable(LensState &s)
{
    for (int r = 1; r <= TracedRadius; ++r) {
        s.RayAngle = std::atan(r / RayAngleDivisor);
        s.ImpactParameter = std::tan(s.RayAngle) * s.LensDistance;
        s.DeflectionAngle = s.LensStrength / s.ImpactParameter;
        s.SourceRadius = s.ImpactParameter
            - std::tan(s.DeflectionAngle - s.RayAngle) * (s.SourceDistance - s.LensDistance);
        s.DeflectionTable.at(r) = RoundToInt(s.SourceRadius);
    }
}

void ResetModel(LensState &s, Canvas &display)
{
    display.refresh();
    s.WorkBitmap = s.SourcePicture;
    for (int r = 1; r < TableSize; ++r)
        s.DeflectionTable[r] = NoRay;
    s.SourceDistance = ModelSourceDistance;
    s.LensDistance = ModelLensDistance;
    s.LensStrength = ModelLensStrength;
    s.LensOffsetX = 0;
    s.LensOffsetY = 0;
    BuildDeflectionTable(s);
}

} // namespace lens
