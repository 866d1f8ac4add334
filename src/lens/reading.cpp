#include "reading.h"

#include "amplification.h"
#include "brightness.h"
#include "format.h"
#include "ownlens.h"
#include "run.h"

#include <cmath>

namespace lens {

ExactAmplifications ExactAt(double offsetX, double offsetY)
{
    const double offset = std::hypot(offsetX, offsetY);
    const double u = offset / EinsteinRadius;
    return {PointSourceAmplification(u), FiniteSourceAmplification(u, StarRadiusEinstein),
            OwnLensAmplification(offset)};
}

Reading ReadingOf(const LensState &state, ScrollPositions at)
{
    Reading reading;
    reading.at = at;
    reading.offsetX = state.LensOffsetX;
    reading.offsetY = state.LensOffsetY;
    reading.lit = CountLitPixels(state.WorkBitmap);
    reading.sourceLit = state.Source.lit;
    reading.brightness = MeasureBrightness(reading.lit, reading.sourceLit);
    if (state.Source.isStar())
        reading.exact = ExactAt(state.LensOffsetX, state.LensOffsetY);
    return reading;
}

Reading RunAt(LensState &state, Canvas &display, ScrollPositions at)
{
    LensedPictureRun(state, display, at);
    return ReadingOf(state, at);
}

std::vector<Reading> Sweep(LensState &state, int scrollY)
{
    NoDisplay display;
    std::vector<Reading> readings;
    readings.reserve(SweepSteps);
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
    if (std::isnan(reading.exact.finiteSource))
        return {};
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
        if (!line.empty())
            line += separator;
        line += field;
    }
    return line;
}

} // namespace

std::string ReadingHeader(char separator)
{
    return Joined({"x", "y", "offset_x", "offset_y", "lit", "source_lit", "brightness", "point_source",
                   "finite_source", "own_lens"},
                  separator);
}

std::string ReadingLine(const Reading &r, char separator)
{
    return Joined({FormatFixed(r.at.x / 100.0, 2), FormatFixed(-r.at.y / 100.0, 2), std::to_string(r.offsetX),
                   std::to_string(r.offsetY), std::to_string(r.lit), std::to_string(r.sourceLit),
                   FormatFixed(r.brightness, 6), FormatFixed(r.exact.pointSource, 6),
                   FormatFixed(r.exact.finiteSource, 6), FormatFixed(r.exact.ownLens, 6)},
                  separator);
}

std::string ReadingsCsv(const std::vector<Reading> &readings)
{
    std::string text = ReadingHeader(',') + '\n';
    for (const Reading &reading : readings)
        text += ReadingLine(reading, ',') + '\n';
    return text;
}

} // namespace lens
