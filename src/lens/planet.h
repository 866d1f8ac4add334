#pragma once

#include "binarycurves.h"
#include "binaryfinite.h"
#include "binarylens.h"
#include "state.h"
#include "texts.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A planet beside the lens: the two masses of binarylens.h under the
// textbook thin lens in place of the program's own lens. The sliders place
// their barycentre, which moves with the whole system, so everything here
// depends on (q, s, alpha) alone and is built once per setting.
namespace lens {

class RayMap;

struct PlanetModel {
    explicit PlanetModel(const BinaryLens &lens);

    BinaryLens lens;
    std::shared_ptr<const RayMap> map;
    BinaryCurves curves;
    BinaryFiniteSource finite;
};

// Puts a planet beside the lens, or takes it away (none): a run going on
// starts its rows over, as after a change of picture.
void SetPlanet(LensState &state, std::optional<BinaryLens> planet);

// The model of the state's planet, built only when the planet changed;
// null without a planet.
std::shared_ptr<const PlanetModel> PlanetModelFor(LensState &state);

// Where the star's centre stands as the binary lens sees it, for lens
// offsets [pixels, y downwards]: from the barycentre, y upwards [Einstein radii].
SkyPoint StarSeenFromLens(double offsetX, double offsetY);

// A star's magnification under the binary lens: a point source, and a
// uniform disc of the star's radius [Einstein radii].
struct BinaryAmplifications {
    double pointSource = std::numeric_limits<double>::quiet_NaN();
    double finiteSource = std::numeric_limits<double>::quiet_NaN();
};
BinaryAmplifications BinaryExactAt(const PlanetModel &model, double offsetX, double offsetY, double radius);

// A setting worth showing, whose passage crosses a caustic: the lens, the
// height of the passage (the vertical scroll position) and whether the
// small star stands behind the lens rather than the star.
struct PlanetPreset {
    std::string_view nameKey;
    BinaryLens lens;
    int scrollY = 0;
    bool smallStar = false;
};
const std::vector<PlanetPreset> &PlanetPresets();

// The mass ratio as a control shows it: "0,03" from a hundredth on, below
// that "1·10⁻³" or "3,2·10⁻⁶".
std::string MassRatioText(const Texts &texts, double q);

} // namespace lens
