#include "brightness.h"

#include "simd.h"

#include <charconv>

namespace lens {

// Branch-free, in independent 32-bit partial sums, so that the compiler
// makes vector code that keeps up with memory.
LENS_VECTOR_CLONES int CountLitPixels(const Picture &picture)
{
    constexpr int Words = Picture::Width * Picture::Height;
    constexpr int Lanes = 32;
    const std::uint32_t *words = picture.bits();
    std::uint32_t partial[Lanes] = {};
    int n = 0;
    for (; n + Lanes <= Words; n += Lanes)
        for (int k = 0; k < Lanes; ++k)
            partial[k] += (words[n + k] & ~Picture::OpaqueBits) != 0;
    std::uint32_t lit = 0;
    for (; n < Words; ++n)
        lit += (words[n] & ~Picture::OpaqueBits) != 0;
    for (int k = 0; k < Lanes; ++k)
        lit += partial[k];
    return int(lit);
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
