/*
 * Turns the state a finished run leaves behind into numbers, and those into text. LensedPictureRun
 * traces into the state's WorkBitmap, and ReadingOf then counts its lit pixels and sets the
 * theoretical amplifications beside the measured ratio, so a reading has to be taken before the
 * next run overwrites that state. Sweep repeats this pair for each horizontal position. The text
 * functions work from a stored Reading alone and need no state, and ReadingsCsv builds its table
 * from ReadingHeader and ReadingLine.
 */
#include "reading.h"

#include "amplification.h"
#include "brightness.h"
#include "format.h"
#include "ownlens.h"
#include "run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace lens {

ExactAmplifications ExactAt(double offsetX, double offsetY, double radius)
{
    const double offset = std::hypot(offsetX, offsetY);
    const double u = offset / EinsteinRadius;
    // An exact comparison of doubles is enough here, because TraitsOf hands out this very constant
    // for the program's star and nothing recomputes it on the way. A radius that differs in the
    // last bit would give NaN.
    const double own = radius == StarRadiusEinstein ? OwnLensAmplification(offset)
                                                    : std::numeric_limits<double>::quiet_NaN();
    return {PointSourceAmplification(u), FiniteSourceAmplification(u, radius), own};
}

Reading ReadingOf(const LensState &state, ScrollPositions at)
{
    Reading reading;
    reading.at = at;
    reading.offsetX = state.LensOffsetX;
    reading.offsetY = state.LensOffsetY;
    reading.lit = CountLitPixels(state.WorkBitmap);
    reading.sourceLit = state.Source.lit;
    // The lit count behind the lens is the norm: with 300 lit pixels in the work picture and 200
    // in the source, the ratio is 1.5.
    reading.brightness = MeasureBrightness(reading.lit, reading.sourceLit);
    if (state.Source.isStar())
        reading.exact = ExactAt(state.LensOffsetX, state.LensOffsetY, state.Source.discRadius);
    reading.planet = state.Planet;
    // The cached model counts only if it was built for an equal lens, since the cache may still
    // hold that of an earlier planet. The state is const here, so a model built on the spot is
    // dropped after the reading and not cached.
    if (state.Planet && state.Source.isStar()) {
        // A run has built the model; a reading taken without one builds its own.
        const std::shared_ptr<const PlanetModel> model = state.PlanetCache && state.PlanetCache->lens == *state.Planet
            ? state.PlanetCache
            : std::make_shared<const PlanetModel>(*state.Planet);
        reading.binary = BinaryExactAt(*model, state.LensOffsetX, state.LensOffsetY, state.Source.discRadius);
    }
    return reading;
}

Reading RunAt(LensState &state, Canvas &display, ScrollPositions at)
{
    LensedPictureRun(state, display, at);
    return ReadingOf(state, at);
}

Reading PassageStep(LensState &state, Canvas &display, ScrollPositions at)
{
    NoDisplay traced;
    const Reading reading = RunAt(state, traced, at);
    DrawRunOverlays(state, display, at);
    return reading;
}

std::vector<Reading> Sweep(LensState &state, int scrollY)
{
    NoDisplay display;
    std::vector<Reading> readings;
    readings.reserve(SweepSteps);
    // Each step is a full run on the same state, so the lens and the work picture are left as the
    // last position, SweepLastX, made them.
    for (int x = SweepFirstX; x <= SweepLastX; ++x)
        readings.push_back(RunAt(state, display, {x, scrollY}));
    return readings;
}

std::string ReadoutText(const Texts &texts, int hundredths)
{
    return texts.number(hundredths / 100.0, 2);
}

std::string ReadingText(const Texts &texts, const Reading &reading)
{
    return texts.number(reading.brightness, 2);
}

std::string TheoryText(const Texts &texts, const Reading &reading)
{
    // NaN in finiteSource marks a picture that is no star. It is tested before the planet, because
    // the binary amplifications are not worked out for such a picture either.
    if (std::isnan(reading.exact.finiteSource))
        return {};
    if (reading.planet)
        return texts("reading.theory.planet", {{"measured", ReadingText(texts, reading)},
                                               {"disc", texts.figure(reading.binary.finiteSource, 2)},
                                               {"point", texts.figure(reading.binary.pointSource, 2)}});
    return texts("reading.theory", {{"measured", ReadingText(texts, reading)},
                                    {"disc", texts.figure(reading.exact.finiteSource, 2)},
                                    {"point", texts.figure(reading.exact.pointSource, 2)},
                                    {"own", texts.figure(reading.exact.ownLens, 2)}});
}

namespace {

std::string Joined(std::initializer_list<std::string> fields, char separator)
{
    std::string line;
    for (const std::string &field : fields) {
        // An empty line stands for "no field written yet", so the first field must not be empty,
        // or its separator would be lost and the columns would shift.
        if (!line.empty())
            line += separator;
        line += field;
    }
    return line;
}

// The shortest text that reads back as the same double, with a point
// whatever the C locale writes.
std::string Exactly(double value)
{
    // The longest result has a sign, a point, 17 digits and either an exponent such as e-308 or a
    // few leading zeros, which fits with its terminator.
    char text[32];
    // Without an exponent where %g can do without one.
    const bool small = std::abs(value) < 1e-4;
    // Seventeen significant digits bring back any finite double, so the loop ends with an exact
    // text at the latest there. For 10, one digit gives "1e+01", which reads back correctly but
    // has an exponent, so two digits are tried and give "10". Below 1e-4 %g writes an exponent at
    // any precision, so it is accepted there.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value && (small || !std::strchr(text, 'e')))
            break;
    }
    std::string written;
    for (const char *c = text; *c; ++c)
        written += (*c >= '0' && *c <= '9') || *c == '-' || *c == '+' || *c == 'e' ? *c : '.';
    return written;
}

} // namespace

std::string ReadingHeader(char separator, bool planet)
{
    // The names stand in the order in which ReadingLine writes its values; a column added or moved
    // here has to change there too.
    std::string header = Joined({"x", "y", "offset_x", "offset_y", "lit", "source_lit", "brightness",
                                 "point_source", "finite_source", "own_lens"},
                                separator);
    if (planet)
        header += separator + Joined({"q", "s", "angle", "binary_point", "binary_finite"}, separator);
    return header;
}

std::string ReadingLine(const Reading &r, char separator)
{
    // Scroll positions are hundredths counted downwards, so y changes its sign: a position of 150
    // is written as -1.50.
    return Joined({FormatFixed(r.at.x / 100.0, 2), FormatFixed(-r.at.y / 100.0, 2), std::to_string(r.offsetX),
                   std::to_string(r.offsetY), std::to_string(r.lit), std::to_string(r.sourceLit),
                   FormatFixed(r.brightness, 6), FormatFixed(r.exact.pointSource, 6),
                   FormatFixed(r.exact.finiteSource, 6), FormatFixed(r.exact.ownLens, 6)},
                  separator)
        + (r.planet ? separator
                   + Joined({Exactly(r.planet->massRatio), Exactly(r.planet->separation), Exactly(r.planet->angle),
                             FormatFixed(r.binary.pointSource, 6), FormatFixed(r.binary.finiteSource, 6)},
                            separator)
                    : std::string());
}

std::string ReadingsCsv(const std::vector<Reading> &readings)
{
    // A sweep behind a planet carries the planet's columns on every line.
    const bool planet = !readings.empty() && readings.front().planet.has_value();
    // The header follows the first reading, while ReadingLine decides for each reading by itself;
    // the columns agree because a sweep leaves the planet alone. An empty list gives just the
    // plain header.
    std::string text = ReadingHeader(',', planet) + '\n';
    for (const Reading &reading : readings)
        text += ReadingLine(reading, ',') + '\n';
    return text;
}

} // namespace lens
