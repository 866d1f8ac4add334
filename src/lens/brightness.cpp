/*
 * Brightness is a ratio of two counts of non-black pixels: the picture overloads count first, then
 * hand both numbers to the integer overload, which alone divides.
 */
#include "brightness.h"

#include "simd.h"

#include <limits>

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
    // With the opaque bits masked off, opaque black adds 0 and any other colour 1, whatever its
    // strength.
    for (; n + Lanes <= Words; n += Lanes)
        for (int k = 0; k < Lanes; ++k)
            partial[k] += (words[n + k] & ~Picture::OpaqueBits) != 0;
    std::uint32_t lit = 0;
    // Continues from n for the Words % Lanes pixels that fill no whole block.
    for (; n < Words; ++n)
        lit += (words[n] & ~Picture::OpaqueBits) != 0;
    for (int k = 0; k < Lanes; ++k)
        lit += partial[k];
    return int(lit);
}

double MeasureBrightness(int workLit, int sourceLit)
{
    if (sourceLit <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Converted before dividing to keep the fraction: 3 over 2 gives 1.5, not 1.
    return double(workLit) / sourceLit;
}

double MeasureBrightness(const Picture &work, const Picture &source)
{
    return MeasureBrightness(CountLitPixels(work), CountLitPixels(source));
}

double MeasureBrightness(const Picture &work)
{
    return MeasureBrightness(CountLitPixels(work), BrightnessNorm);
}

} // namespace lens
