/*
 * Keeps earlier passes for the chart, words their peaks and turns an amplification into a pitch.
 * PassHistory holds its own copies of the positions and readings, so a kept pass outlasts changes
 * to the curve.
 */
#include "passes.h"

#include "constants.h"

#include <algorithm>
#include <cmath>

namespace lens {

namespace {

// Apart from one another and from the present pass's blue and the exact
// curves' red, green and black.
constexpr Rgb EarlierColours[PassHistory::MostKept] = {0x8E44AD, 0x0F8B8D, 0x9A6324, 0xD0429A, 0x7F7F7F};

std::string Hundredths(const Texts &texts, int value)
{
    return texts.number(value / 100.0, 2);
}

} // namespace

double ToneFrequency(double amplification)
{
    // Negated so that NaN is silent too. Otherwise amplification 4 gives 440 Hz, and from 64 on
    // the pitch stays at 1760.
    if (!(amplification > 0))
        return 0;
    return std::min(ToneBase * std::sqrt(amplification), ToneHighest);
}

void PassHistory::keep(const LightCurve &curve)
{
    if (curve.positions().empty())
        return;
    passes_.push_back({curve.passage(), curve.peak(), curve.positions(), curve.measured()});
    // Each call adds one pass, so dropping one is enough. The rest move down an index and so
    // change colour.
    if (size() > MostKept)
        passes_.erase(passes_.begin());
}

double PassHistory::highest() const
{
    double highest = 1;
    for (const KeptPass &pass : passes_)
        if (std::isfinite(pass.peak.reading))
            highest = std::max(highest, pass.peak.reading);
    return highest;
}

Rgb EarlierColour(int k)
{
    return EarlierColours[std::size_t(k) % PassHistory::MostKept];
}

std::string PeakLabel(const Texts &texts, const PassPeak &peak)
{
    if (!std::isfinite(peak.reading))
        return "";
    // The scroll position counts the other way and in hundredths: scrollY -50 reads as 0.50.
    return texts("lightcurve.legend.earlier",
                 {{"y", Hundredths(texts, -peak.scrollY)}, {"reading", texts.number(peak.reading, 2)}});
}

std::string PeakSentence(const Texts &texts, const PassPeak &peak)
{
    if (!std::isfinite(peak.reading))
        return "";
    return texts("lightcurve.peak", {{"y", Hundredths(texts, -peak.scrollY)},
                                     {"x", Hundredths(texts, peak.scrollX)},
                                     {"reading", texts.number(peak.reading, 2)}});
}

} // namespace lens
