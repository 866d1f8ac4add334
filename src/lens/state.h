#pragma once

#include "binarylens.h"
#include "constants.h"
#include "picture.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace lens {

using DeflectionTableType = std::array<std::int32_t, TableSize>;

class RayMap;
struct PlanetModel;

// What a reading needs of the picture behind the lens: its lit pixels, the
// norm of the brightness, and, for a star the exact amplifications
// describe, the radius of its uniform disc [Einstein radii]; NaN for any
// other picture.
struct SourceTraits {
    int lit = 0;
    double discRadius = std::numeric_limits<double>::quiet_NaN();

    bool isStar() const { return discRadius == discRadius; }
};

// The state the model, the run, the overlays and the measure share. The
// window owns one and hands it to each of them; everything starts zeroed.
struct LensState {
    // The lens: distances from the observer [pixels], and 4GM/c^2 [pixels].
    double SourceDistance = 0;
    double LensDistance = 0;
    double LensStrength = 0;

    // Intermediates of the last table build (theta, xi, alpha, beta).
    double RayAngle = 0;
    double ImpactParameter = 0;
    double DeflectionAngle = 0;
    double SourceRadius = 0;

    // Entry r: where a ray meeting the image plane r pixels from the lens
    // axis meets the source plane, signed, in pixels.
    DeflectionTableType DeflectionTable{};

    // The lens position relative to the star at (350, 200) [pixels].
    std::int32_t LensOffsetX = 0;
    std::int32_t LensOffsetY = 0;

    Picture SourcePicture;
    Picture WorkBitmap;
    // Of SourcePicture, set with it by SetSource, which counts up the
    // version so that a run going on sees the change.
    SourceTraits Source;
    unsigned SourceVersion = 0;

    // The fast trace's ray map, kept while the table stays the same.
    std::shared_ptr<const RayMap> RayMapCache;

    // A planet beside the lens (planet.h), none for the program's own lens
    // alone; set with SetPlanet. Its map, curves and finite source are kept
    // while it stays the same.
    std::optional<BinaryLens> Planet;
    std::shared_ptr<const PlanetModel> PlanetCache;
};

} // namespace lens
