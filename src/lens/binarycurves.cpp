#include "binarycurves.h"

#include "binaryframe.h"
#include "constants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lens {
namespace binary {
namespace {

// Angles phi around the circle to start from; more are added in between
// where neighbouring points lie further apart than the gap asked for, up
// to 2^MaxDepth times as many.
constexpr int BaseSteps = 64;
constexpr int MaxDepth = 7;
constexpr int Tracks = 4;
// For drawing: two pixels [Einstein radii].
constexpr double DrawingGap = 2 / EinsteinRadius;

struct Sample {
    double phi = 0;
    Complex roots[Tracks]; // around the companion: z - z2
    Complex caustic[Tracks];
};

// sum_i m_i / (z - z_i)^2 = e^{-i phi} cleared of fractions, in y = z - z2:
// m1 y^2 + m2 (y + s)^2 - e^{-i phi} y^2 (y + s)^2 = 0. A light companion's
// curve is a tiny loop around it, told apart by the small coefficients.
void CriticalPoints(const Frame &f, Sample &sample, bool warm)
{
    const double s = f.z2 - f.z1;
    const Complex w = Polar(-sample.phi);
    const Complex c[5] = {{f.m2 * s * s, 0}, {2 * f.m2 * s, 0}, Complex{1, 0} - (s * s) * w, -(2 * s) * w, -w};
    PolynomialRoots(c, 4, sample.roots, warm);
}

// The order of `to` that follows `from` best: to[order[k]] continues from[k].
void Follow(const Complex *from, const Complex *to, int *order)
{
    int perm[Tracks] = {0, 1, 2, 3};
    std::copy(perm, perm + Tracks, order);
    double best = std::numeric_limits<double>::infinity();
    do {
        double cost = 0;
        for (int k = 0; k < Tracks; ++k)
            cost += Norm(to[perm[k]] - from[k]);
        if (cost < best) {
            best = cost;
            std::copy(perm, perm + Tracks, order);
        }
    } while (std::next_permutation(perm, perm + Tracks));
}

// The sample at phi, its tracks in the order of the guesses.
Sample SampleAt(const Frame &f, double phi, const Complex *start, const Complex *guesses)
{
    Sample sample;
    sample.phi = phi;
    std::copy(start, start + Tracks, sample.roots);
    CriticalPoints(f, sample, true);
    int order[Tracks];
    Follow(guesses, sample.roots, order);
    Complex roots[Tracks];
    for (int k = 0; k < Tracks; ++k)
        roots[k] = sample.roots[order[k]];
    for (int k = 0; k < Tracks; ++k) {
        sample.roots[k] = roots[k];
        sample.caustic[k] = f.source(roots[k] + Complex{f.z2, 0});
    }
    return sample;
}

// The samples strictly between a and b, in order.
void Refine(const Frame &f, double gap, const Sample &a, const Sample &b, int depth, std::vector<Sample> &out)
{
    bool fine = true;
    for (int k = 0; k < Tracks; ++k)
        fine = fine && Abs(b.caustic[k] - a.caustic[k]) <= gap && Abs(b.roots[k] - a.roots[k]) <= gap;
    if (fine || depth == MaxDepth)
        return;
    Complex guesses[Tracks];
    for (int k = 0; k < Tracks; ++k)
        guesses[k] = 0.5 * (a.roots[k] + b.roots[k]);
    const Sample mid = SampleAt(f, (a.phi + b.phi) / 2, a.roots, guesses);
    Refine(f, gap, a, mid, depth + 1, out);
    out.push_back(mid);
    Refine(f, gap, mid, b, depth + 1, out);
}

FrameCurves LoneLensCurves(const Frame &f, double gap)
{
    const int steps = std::max(BaseSteps, int(std::ceil(2 * Pi / gap)));
    FrameCurves curves;
    curves.critical.emplace_back();
    for (int k = 0; k < steps; ++k)
        curves.critical.back().push_back(Complex{f.z1, 0} + Polar(2 * Pi * k / steps));
    curves.caustics.push_back({Complex{f.z1, 0}});
    return curves;
}

} // namespace

FrameCurves CurvesInFrame(const Frame &f, double gap)
{
    if (f.lone())
        return LoneLensCurves(f, gap);
    std::vector<Sample> samples;
    Sample first;
    CriticalPoints(f, first, false);
    for (int k = 0; k < Tracks; ++k)
        first.caustic[k] = f.source(first.roots[k] + Complex{f.z2, 0});
    samples.push_back(first);
    Sample previous = first;
    for (int step = 1; step <= BaseSteps; ++step) {
        const Sample next = SampleAt(f, 2 * Pi * step / BaseSteps, previous.roots, previous.roots);
        Refine(f, gap, previous, next, 0, samples);
        if (step < BaseSteps)
            samples.push_back(next);
        previous = next;
    }

    // Around the circle the roots come back permuted: track k goes on as
    // track order[k], and each cycle of the permutation is one curve.
    int order[Tracks];
    Follow(previous.roots, first.roots, order);
    FrameCurves curves;
    bool used[Tracks] = {};
    for (int start = 0; start < Tracks; ++start) {
        if (used[start])
            continue;
        curves.critical.emplace_back();
        curves.caustics.emplace_back();
        for (int track = start; !used[track]; track = order[track]) {
            used[track] = true;
            for (const Sample &sample : samples) {
                curves.critical.back().push_back(sample.roots[track] + Complex{f.z2, 0});
                curves.caustics.back().push_back(sample.caustic[track]);
            }
        }
    }
    return curves;
}

} // namespace binary

BinaryCurves BinaryCriticalCurves(const BinaryLens &lens)
{
    if (!IsComputable(lens))
        return {};
    const binary::Frame f(lens);
    const binary::FrameCurves inFrame = binary::CurvesInFrame(f, binary::DrawingGap);
    BinaryCurves curves;
    auto toSky = [&f](const std::vector<binary::Complex> &from) {
        std::vector<SkyPoint> to;
        to.reserve(from.size());
        for (const binary::Complex &z : from)
            to.push_back(f.toSky(z));
        return to;
    };
    for (const auto &curve : inFrame.critical)
        curves.critical.push_back(toSky(curve));
    for (const auto &curve : inFrame.caustics)
        curves.caustics.push_back(toSky(curve));
    return curves;
}

} // namespace lens
