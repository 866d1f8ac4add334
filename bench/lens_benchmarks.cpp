#include "lens/brightness.h"
#include "lens/canvas.h"
#include "lens/model.h"
#include "lens/raymap.h"
#include "lens/trace.h"
#include "lensqt/resourcepictures.h"

#include <benchmark/benchmark.h>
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

} // namespace
