#include "lens/binarycurves.h"
#include "lens/binaryfinite.h"
#include "lens/binarylens.h"
#include "lens/brightness.h"
#include "lens/canvas.h"
#include "lens/lightcurve.h"
#include "lens/pictures.h"
#include "lens/planet.h"
#include "lens/reading.h"
#include "lens/source.h"
#include "lens/model.h"
#include "lens/raymap.h"
#include "lens/trace.h"
#include "lensqt/resourcepictures.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>

using namespace lens;

namespace {

// As "Start" finds it: the model reset and the lens on the star.
LensState &ResetState()
{
    static LensState state = [] {
        LensState s;
        s.SourcePicture = lensqt::LoadPicture(lensqt::SourcePicturePath);
        NoDisplay display;
        ResetModel(s, display);
        return s;
    }();
    return state;
}

void TraceReference(benchmark::State &bench)
{
    LensState &state = ResetState();
    for (auto _ : bench) {
        lens::TraceReference(state);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TraceReference)->Unit(benchmark::kMillisecond);

void TraceLensedPicture(benchmark::State &bench)
{
    LensState &state = ResetState();
    // The map is built once per table; this measures every run after the first.
    RayMapFor(state);
    for (auto _ : bench) {
        lens::TraceLensedPicture(state);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TraceLensedPicture)->Unit(benchmark::kMicrosecond);

// As the window runs it, with a callback after every row (here an empty one).
void TraceLensedPictureWithCallback(benchmark::State &bench)
{
    LensState &state = ResetState();
    RayMapFor(state);
    int rows = 0;
    const RowDone rowDone = [&rows](int) {
        ++rows;
        return false;
    };
    for (auto _ : bench) {
        lens::TraceLensedPicture(state, rowDone);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(rows);
}
BENCHMARK(TraceLensedPictureWithCallback)->Unit(benchmark::kMicrosecond);

// The first run's extra cost.
void BuildRayMap(benchmark::State &bench)
{
    const LensState &state = ResetState();
    for (auto _ : bench) {
        RayMap map(state.DeflectionTable);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BuildRayMap)->Unit(benchmark::kMillisecond);

// The floor: no trace can write the picture faster than this.
void CopyPicture(benchmark::State &bench)
{
    const Picture from = ResetState().SourcePicture;
    Picture to;
    for (auto _ : bench) {
        std::memcpy(to.bits(), from.bits(), sizeof(std::uint32_t) * Picture::Width * Picture::Height);
        benchmark::DoNotOptimize(to.bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyPicture)->Unit(benchmark::kMicrosecond);

void MeasureBrightness(benchmark::State &bench)
{
    LensState &state = ResetState();
    lens::TraceLensedPicture(state);
    for (auto _ : bench) {
        double brightness = lens::MeasureBrightness(state.WorkBitmap);
        benchmark::DoNotOptimize(brightness);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MeasureBrightness)->Unit(benchmark::kMicrosecond);

// The binary lens: a planet whose caustics the star passes, as a light
// curve samples it: 681 positions across four Einstein radii.
const BinaryLens PassageLens{1e-3, 1.2, 20};
constexpr int PassagePositions = 681;

SkyPoint PassagePosition(int k)
{
    return {-2 + 4.0 * k / (PassagePositions - 1), 0.05};
}

// A map for a new (q, s, alpha).
void BuildBinaryRayMap(benchmark::State &bench)
{
    for (auto _ : bench) {
        RayMap map(PassageLens);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BuildBinaryRayMap)->Unit(benchmark::kMillisecond);

void BinaryCurvesForDrawing(benchmark::State &bench)
{
    for (auto _ : bench) {
        BinaryCurves curves = BinaryCriticalCurves(PassageLens);
        benchmark::DoNotOptimize(curves);
    }
}
BENCHMARK(BinaryCurvesForDrawing)->Unit(benchmark::kMillisecond);

// Per position of the passage, the images found afresh each time.
void BinaryPointMagnification(benchmark::State &bench)
{
    int k = 0;
    for (auto _ : bench) {
        double magnification = lens::BinaryPointMagnification(PassageLens, PassagePosition(k));
        benchmark::DoNotOptimize(magnification);
        k = (k + 1) % PassagePositions;
    }
}
BENCHMARK(BinaryPointMagnification)->Unit(benchmark::kMicrosecond);

// Once per lens: the caustics the finite source looks for crossings on.
void BinaryFiniteSourceSetup(benchmark::State &bench)
{
    for (auto _ : bench) {
        BinaryFiniteSource source(PassageLens);
        benchmark::DoNotOptimize(source);
    }
}
BENCHMARK(BinaryFiniteSourceSetup)->Unit(benchmark::kMillisecond);

// The whole passage for the star (argument 0) and the small star of 69
// pixels (1), with the rim samples per position as a counter.
void BinaryFinitePassage(benchmark::State &bench)
{
    const double rho = bench.range(0) == 0 ? StarRadiusEinstein : std::sqrt(69 / Pi) / EinsteinRadius;
    const BinaryFiniteSource source(PassageLens);
    long long samples = 0;
    for (auto _ : bench) {
        for (int k = 0; k < PassagePositions; ++k) {
            const FiniteMagnification m = source.magnification(PassagePosition(k), rho);
            samples += m.samples;
            benchmark::DoNotOptimize(m);
        }
    }
    bench.counters["samples/position"] = double(samples) / (double(bench.iterations()) * PassagePositions);
    bench.counters["position"] =
        benchmark::Counter(double(PassagePositions), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BinaryFinitePassage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The tool's --sweep --csv: every position's run and reading, without a
// planet (argument 0) and with the Jupiter-like one beside the lens (1),
// the star behind it; the planet's map and model built before.
void Sweep(benchmark::State &bench)
{
    LensState state;
    SetSource(state, MakeSourcePicture());
    if (bench.range(0) == 1)
        SetPlanet(state, BinaryLens{1e-3, 1.2, 0});
    lens::Sweep(state, -3);
    for (auto _ : bench) {
        std::vector<Reading> readings = lens::Sweep(state, -3);
        benchmark::DoNotOptimize(readings);
    }
}
BENCHMARK(Sweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The exact curves a plot or a passage draws with the planet: the binary
// point source and disc every quarter pixel along the track, for the star
// (0) and the small star (1).
void PlanetExactCurves(benchmark::State &bench)
{
    const auto model = std::make_shared<const PlanetModel>(BinaryLens{1e-3, 1.2, 0});
    const double radius = bench.range(0) == 0 ? StarRadiusEinstein : SmallStarRadiusEinstein;
    for (auto _ : bench) {
        ExactCurves curves(-3, radius, model);
        curves.sampleAll();
        benchmark::DoNotOptimize(curves);
    }
}
BENCHMARK(PlanetExactCurves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the first Start after a change of q, s or alpha builds.
void PlanetModelBuild(benchmark::State &bench)
{
    for (auto _ : bench) {
        PlanetModel model(BinaryLens{1e-3, 1.2, 0});
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(PlanetModelBuild)->Unit(benchmark::kMillisecond);

} // namespace
