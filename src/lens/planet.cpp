#include "planet.h"

#include "raymap.h"

#include <cmath>

namespace lens {

PlanetModel::PlanetModel(const BinaryLens &lens)
    : lens(lens), map(std::make_shared<const RayMap>(lens)), curves(BinaryCriticalCurves(lens)), finite(lens)
{
}

void SetPlanet(LensState &state, std::optional<BinaryLens> planet)
{
    state.Planet = planet;
    ++state.SourceVersion;
}

std::shared_ptr<const PlanetModel> PlanetModelFor(LensState &state)
{
    if (!state.Planet)
        return nullptr;
    if (!state.PlanetCache || state.PlanetCache->lens != *state.Planet)
        state.PlanetCache = std::make_shared<const PlanetModel>(*state.Planet);
    return state.PlanetCache;
}

SkyPoint StarSeenFromLens(double offsetX, double offsetY)
{
    return {-offsetX / EinsteinRadius, offsetY / EinsteinRadius};
}

BinaryAmplifications BinaryExactAt(const PlanetModel &model, double offsetX, double offsetY, double radius)
{
    const SkyPoint star = StarSeenFromLens(offsetX, offsetY);
    return {BinaryPointMagnification(model.lens, star), model.finite.magnification(star, radius).magnification};
}

const std::vector<PlanetPreset> &PlanetPresets()
{
    // The double star's track runs through its one central caustic; the
    // others' pass the host at right angles to the lens axis, through the
    // caustic on the companion's side, s - 1/s from the host. The
    // Earth-like planet's caustic is smaller than even the small star, whose
    // disc washes its spike out.
    static const std::vector<PlanetPreset> presets = {
        {"planet.preset.doublestar", {0.5, 1.0, 0}, 10, false},
        {"planet.preset.browndwarf", {0.03, 1.3, 90}, 53, false},
        {"planet.preset.jupiter", {0.001, 1.2, 90}, 37, true},
        {"planet.preset.earth", {3e-6, 1.1, 90}, 19, true},
    };
    return presets;
}

std::string MassRatioText(const Texts &texts, double q)
{
    if (!(q > 0) || q >= 0.01)
        return texts.number(q, 2);
    int exponent = int(std::floor(std::log10(q)));
    double mantissa = q / std::pow(10.0, exponent);
    if (std::round(mantissa * 10) >= 100) {
        mantissa /= 10;
        ++exponent;
    }
    static const char *const Superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string power = "⁻";
    for (const char digit : std::to_string(-exponent))
        power += Superscripts[digit - '0'];
    const bool whole = std::abs(mantissa - std::round(mantissa)) < 0.05;
    return texts.number(mantissa, whole ? 0 : 1) + "·10" + power;
}

} // namespace lens
