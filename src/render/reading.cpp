#include "reading.h"

#include "lens/amplification.h"
#include "lens/brightness.h"
#include "lens/format.h"
#include "lens/ownlens.h"
#include "lens/run.h"

#include <cmath>

namespace render {

namespace {

} // namespace

Reading RunAt(lens::LensState &state, lens::Canvas &display, LensPosition position)
{
    lens::LensedPictureRun(state, display, position.scroll());

    Reading reading;
    reading.position = position;
    reading.offsetX = state.LensOffsetX;
    reading.offsetY = state.LensOffsetY;
    reading.lit = lens::CountLitPixels(state.WorkBitmap);
    reading.brightness = double(reading.lit) / lens::BrightnessNorm;
    const double u = lens::LensStarDistance(reading.offsetX, reading.offsetY);
    reading.pointSource = lens::PointSourceAmplification(u);
    reading.finiteSource = lens::FiniteSourceAmplification(u, lens::StarRadiusEinstein);
    reading.ownLens = lens::OwnLensAmplification(std::hypot(double(reading.offsetX), double(reading.offsetY)));
    return reading;
}

std::vector<Reading> Sweep(lens::LensState &state, int y)
{
    lens::NoDisplay display;
    std::vector<Reading> readings;
    readings.reserve(2 * LimitX + 1);
    for (int x = -LimitX; x <= LimitX; ++x)
        readings.push_back(RunAt(state, display, LensPosition{x, y}));
    return readings;
}

std::string HeaderLine(char separator)
{
    std::string line;
    for (const char *column :
         {"x", "y", "offset_x", "offset_y", "lit", "brightness", "point_source", "finite_source",
          "own_lens"}) {
        if (!line.empty())
            line += separator;
        line += column;
    }
    return line;
}

std::string ReadingLine(const Reading &r, char separator)
{
    const std::string fields[] = {
        lens::FormatFixed(r.position.x / 100.0, 2),
        lens::FormatFixed(r.position.y / 100.0, 2),
        std::to_string(r.offsetX),
        std::to_string(r.offsetY),
        std::to_string(r.lit),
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
