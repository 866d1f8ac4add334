#pragma once

#include "lightcurve.h"

#include <string>
#include <vector>

// What the page adds around a passage for a lesson: earlier passes kept to
// compare, each with its peak, and a tone that follows the amplification.
namespace lens {

// The tone's pitch [Hz] for an amplification: ToneBase times its square
// root, at most ToneHighest; none (0) where nothing is amplified or no
// number was measured.
constexpr double ToneBase = 220;
constexpr double ToneHighest = 1760;
double ToneFrequency(double amplification);

// A finished or stopped pass as the chart keeps it.
struct KeptPass {
    Passage passage;
    PassPeak peak;
    std::vector<double> positions, measured;
};

// The passes before the present one, oldest first; beyond MostKept the
// oldest is let go. Their colours follow their order.
class PassHistory {
public:
    static constexpr int MostKept = 5;

    // A pass without a step is not kept.
    void keep(const LightCurve &curve);
    void clear() { passes_.clear(); }

    int size() const { return int(passes_.size()); }
    const std::vector<KeptPass> &passes() const { return passes_; }
    // The highest finite reading of them all, at least 1.
    double highest() const;

private:
    std::vector<KeptPass> passes_;
};

// The colour of the kept pass at index k.
Rgb EarlierColour(int k);

// A pass's peak as the chart's legend names it ("y = 0,50: Spitze 2,31")
// and as a sentence; a pass without a finite reading gives "".
std::string PeakLabel(const Texts &texts, const PassPeak &peak);
std::string PeakSentence(const Texts &texts, const PassPeak &peak);

} // namespace lens
