/*
 * Runs the lens model at one position or along a whole row, and turns the results into lines of
 * text. Each run leaves its offsets and lensed picture in the shared LensState, from which the
 * reading is taken before the next run replaces them. The header and reading lines are built
 * separately and must agree in column order.
 */
#include "reading.h"

#include "lens/amplification.h"
#include "lens/brightness.h"
#include "lens/format.h"
#include "lens/ownlens.h"
#include "lens/run.h"

#include <cmath>
#include <limits>

namespace render {

namespace {

// The star's exact amplifications at the reading's lens offset.
void SetExact(Reading &reading)
{
    const double u = lens::LensStarDistance(reading.offsetX, reading.offsetY);
    reading.pointSource = lens::PointSourceAmplification(u);
    reading.finiteSource = lens::FiniteSourceAmplification(u, lens::StarRadiusEinstein);
    // Takes the plain length of the offset, not u: offsets 3 and 4 give 5.
    reading.ownLens = lens::OwnLensAmplification(std::hypot(double(reading.offsetX), double(reading.offsetY)));
}

} // namespace

Reading RunAt(lens::LensState &state, lens::Canvas &display, LensPosition position, const SourceTraits &source)
{
    // Must come first, since the offsets and WorkBitmap read below are this run's results. A y of
    // 20 goes in as scroll position -20.
    lens::LensedPictureRun(state, display, position.scroll());

    Reading reading;
    reading.position = position;
    reading.offsetX = state.LensOffsetX;
    reading.offsetY = state.LensOffsetY;
    reading.lit = lens::CountLitPixels(state.WorkBitmap);
    reading.sourceLit = source.lit;
    reading.brightness = lens::MeasureBrightness(reading.lit, source.lit);
    if (source.isStar)
        SetExact(reading);
    else
        reading.pointSource = reading.finiteSource = reading.ownLens = std::numeric_limits<double>::quiet_NaN();
    return reading;
}

std::vector<Reading> Sweep(lens::LensState &state, int y, const SourceTraits &source)
{
    lens::NoDisplay display;
    std::vector<Reading> readings;
    // Both ends count: -340 to 340 makes 681 readings. The state is left as the last run, at x =
    // 340, set it.
    readings.reserve(2 * LimitX + 1);
    for (int x = -LimitX; x <= LimitX; ++x)
        readings.push_back(RunAt(state, display, LensPosition{x, y}, source));
    return readings;
}

std::string HeaderLine(char separator)
{
    std::string line;
    for (const char *column :
         {"x", "y", "offset_x", "offset_y", "lit", "source_lit", "brightness", "point_source",
          "finite_source", "own_lens"}) {
        if (!line.empty())
            line += separator;
        line += column;
    }
    return line;
}

std::string ReadingLine(const Reading &r, char separator)
{
    // Same order as the columns in HeaderLine; a field added here needs its column there. An x of
    // -70 is written as -0.70.
    const std::string fields[] = {
        lens::FormatFixed(r.position.x / 100.0, 2),
        lens::FormatFixed(r.position.y / 100.0, 2),
        std::to_string(r.offsetX),
        std::to_string(r.offsetY),
        std::to_string(r.lit),
        std::to_string(r.sourceLit),
        lens::FormatFixed(r.brightness, 6),
        lens::FormatFixed(r.pointSource, 6),
        lens::FormatFixed(r.finiteSource, 6),
        lens::FormatFixed(r.ownLens, 6),
    };
    std::string line;
    for (const std::string &field : fields) {
        if (!line.empty())
            line += separator;
        line += field;
    }
    return line;
}

} // namespace render
