#include "brightness.h"

#include <algorithm>
#include <charconv>

namespace lens {

int CountLitPixels(const Picture &picture)
{
    const std::uint32_t *words = picture.bits();
    return int(std::count_if(words, words + Picture::Width * Picture::Height, Picture::isLit));
}

double MeasureBrightness(const Picture &work)
{
    return double(CountLitPixels(work)) / BrightnessNorm;
}

// std::to_chars ignores the C locale, which Qt switches to the user's.
std::string FormatFixed2(double value, std::string_view decimalPoint)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    const auto dot = text.find('.');
    if (dot != std::string::npos)
        text.replace(dot, 1, decimalPoint);
    return text;
}

} // namespace lens
