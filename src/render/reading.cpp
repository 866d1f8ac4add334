#include "reading.h"

#include "amplification.h"
#include "lens/brightness.h"
#include "lens/model.h"
#include "lens/trace.h"

#include <charconv>

namespace render {

namespace {

// The canvas of a sweep, where nothing is ever drawn.
class NoDisplay : public lens::Canvas {
public:
    void refresh() override {}
    void ellipse(int, int, int, int) override {}
    void line(int, int, int, int) override {}
    void drawPicture(const lens::Picture &) override {}
};

// std::to_chars writes "inf" for the point source on the lens and ignores
// the locale.
std::string Fixed(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace

Reading RunAt(lens::LensState &state, lens::Canvas &display, LensPosition position)
{
    lens::ResetModel(state, display);
    state.LensOffsetX = lens::PositionToOffset(position.scrollX());
    state.LensOffsetY = lens::PositionToOffset(position.scrollY());
    lens::TraceLensedPicture(state);

    Reading reading;
    reading.position = position;
    reading.offsetX = state.LensOffsetX;
    reading.offsetY = state.LensOffsetY;
    reading.lit = lens::CountLitPixels(state.WorkBitmap);
    reading.brightness = double(reading.lit) / lens::BrightnessNorm;
    const double u = LensStarDistance(reading.offsetX, reading.offsetY);
    reading.pointSource = PointSourceAmplification(u);
    reading.finiteSource = FiniteSourceAmplification(u, StarRadius());
    return reading;
}

std::vector<Reading> Sweep(lens::LensState &state, int y)
{
    NoDisplay display;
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
         {"x", "y", "offset_x", "offset_y", "lit", "brightness", "point_source", "finite_source"}) {
        if (!line.empty())
            line += separator;
        line += column;
    }
    return line;
}

std::string ReadingLine(const Reading &r, char separator)
{
    const std::string fields[] = {
        lens::FormatFixed2(r.position.x / 100.0, "."),
        lens::FormatFixed2(r.position.y / 100.0, "."),
        std::to_string(r.offsetX),
        std::to_string(r.offsetY),
        std::to_string(r.lit),
        Fixed(r.brightness, 6),
        Fixed(r.pointSource, 6),
        Fixed(r.finiteSource, 6),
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
