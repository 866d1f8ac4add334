#include "trace.h"

#include "raymap.h"
#include "simd.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lens {
namespace {

constexpr std::uint32_t Opaque = Picture::OpaqueBits;
constexpr std::uint32_t ColourBits = ~Picture::OpaqueBits;

void TraceRow(LensState &s, int i)
{
    const int ox = s.LensOffsetX;
    const int oy = s.LensOffsetY;
    for (int j = FirstColumn; j <= LastColumn; ++j) {
        const RayMap::Ray ray = TraceRay(i, j, s.DeflectionTable);
        const Colour c = ray.noRay() ? Black : s.SourcePicture.pixel(StarX + ox + ray.sx, StarY + oy + ray.sy);
        s.WorkBitmap.setPixel(StarX + ox + j, StarY + oy + i, c);
    }
}

// One stretch of a row: each pixel black, or the source pixel if its ray
// lands in the lit box, given relative to the lens. Hits and misses mix
// unpredictably near the ring, so there are no branches.
struct Span {
    const std::int32_t *xs;
    const std::int32_t *ys;
    std::uint32_t *out;
    int count;
    const std::uint32_t *litCorner;
    int sxLo, syLo;
    std::uint32_t width, height;
};

inline void TraceSpanFrom(const Span &span, int k)
{
    for (; k < span.count; ++k) {
        // Unsigned differences cannot overflow, whatever the table holds.
        const std::uint32_t dx = std::uint32_t(span.xs[k]) - std::uint32_t(span.sxLo);
        const std::uint32_t dy = std::uint32_t(span.ys[k]) - std::uint32_t(span.syLo);
        const bool hit = (dx <= span.width) & (dy <= span.height);
        const std::uint32_t word = span.litCorner[hit ? dy * Picture::Width + dx : 0];
        span.out[k] = hit ? Opaque | (word & ColourBits) : Opaque;
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same eight pixels at a time, with a gather for the samples.
__attribute__((target("avx2"))) void TraceSpanAvx2(const Span &span)
{
    // Locals, which the stores cannot be taken to change.
    const std::int32_t *xs = span.xs, *ys = span.ys;
    std::uint32_t *out = span.out;
    const int count = span.count;
    const __m256i sxLo = _mm256_set1_epi32(span.sxLo), syLo = _mm256_set1_epi32(span.syLo);
    const __m256i width = _mm256_set1_epi32(int(span.width)), height = _mm256_set1_epi32(int(span.height));
    const __m256i rowStep = _mm256_set1_epi32(Picture::Width);
    const __m256i colourBits = _mm256_set1_epi32(int(ColourBits)), opaque = _mm256_set1_epi32(int(Opaque));
    const int *litCorner = reinterpret_cast<const int *>(span.litCorner);
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i dx = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(xs + k)), sxLo);
        const __m256i dy = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(ys + k)), syLo);
        // Unsigned dx <= width is max(dx, width) == width.
        const __m256i hit = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(dx, width), width),
                                             _mm256_cmpeq_epi32(_mm256_max_epu32(dy, height), height));
        const __m256i at = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(dy, rowStep), dx), hit);
        const __m256i word = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), litCorner, at, hit, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + k),
                            _mm256_or_si256(_mm256_and_si256(word, colourBits), opaque));
    }
    TraceSpanFrom(span, k);
}

void TraceSpan(const Span &span)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        TraceSpanAvx2(span);
    else
        TraceSpanFrom(span, 0);
}
#else
void TraceSpan(const Span &span)
{
    TraceSpanFrom(span, 0);
}
#endif

// Writes what TraceRow writes: black over the row's part of the picture,
// then the stretches whose rays may land in the lit box. Chunks of the row
// whose rays all land outside it are passed over.
LENS_VECTOR_CLONES void TraceMappedRow(const RayMap &map, LensState &s, int i, const SourceBox &lit)
{
    const long long y = (long long)StarY + s.LensOffsetY + i;
    const long long left = (long long)StarX + s.LensOffsetX;
    if (y < 0 || y >= Picture::Height)
        return;
    const int jLo = int(std::max<long long>(FirstColumn, -left));
    const int jHi = int(std::min<long long>(LastColumn, Picture::Width - 1 - left));
    if (jLo > jHi)
        return;

    // Some column of the row lies on the picture, so these are small.
    const int x0 = int(left);
    const int y0 = StarY + s.LensOffsetY;
    // Pixel j of the row is out[outColumn + j - FirstColumn].
    const int outColumn = int(y) * Picture::Width + x0 + FirstColumn;
    std::uint32_t *out = s.WorkBitmap.bits();
    const int kLo = jLo - FirstColumn, kHi = jHi - FirstColumn;
    std::fill(out + (outColumn + kLo), out + (outColumn + kHi + 1), Opaque);
    if (lit.x0 > lit.x1)
        return;

    const int sxLo = lit.x0 - x0, sxHi = lit.x1 - x0;
    const int syLo = lit.y0 - y0, syHi = lit.y1 - y0;
    const std::uint32_t *litCorner = s.SourcePicture.bits() + lit.y0 * Picture::Width + lit.x0;
    const std::int32_t *xs = map.sx(i), *ys = map.sy(i);
    const RayMap::Extents &e = map.extents(i);
    auto traceSpan = [&](int begin, int end) {
        TraceSpan({xs + begin, ys + begin, out + (outColumn + begin), end - begin, litCorner, sxLo, syLo,
                   std::uint32_t(sxHi - sxLo), std::uint32_t(syHi - syLo)});
    };
    // All chunks at once, which vectorises; few of them may hit.
    bool mayHit[RayMap::ChunksPerRow];
    for (int c = 0; c < RayMap::ChunksPerRow; ++c)
        mayHit[c] = (e.x1[c] >= sxLo) & (e.x0[c] <= sxHi) & (e.y1[c] >= syLo) & (e.y0[c] <= syHi);
    // Neighbouring chunks that may hit go as one span.
    int spanBegin = -1;
    const int lastChunk = kHi / RayMap::ChunkWidth;
    for (int c = kLo / RayMap::ChunkWidth; c <= lastChunk; ++c) {
        if (mayHit[c] && spanBegin < 0)
            spanBegin = std::max(kLo, c * RayMap::ChunkWidth);
        if (!mayHit[c] && spanBegin >= 0) {
            traceSpan(spanBegin, c * RayMap::ChunkWidth);
            spanBegin = -1;
        }
    }
    if (spanBegin >= 0)
        traceSpan(spanBegin, kHi + 1);
}

} // namespace

SourceBox LitBox(const Picture &picture)
{
    SourceBox box{Picture::Width, -1, Picture::Height, -1};
    // The lit rows OR-ed together, column by column. Plain loops, which
    // compilers vectorise for the desktop and for WebAssembly alike.
    std::uint32_t columns[Picture::Width] = {};
    for (int y = 0; y < Picture::Height; ++y) {
        const std::uint32_t *row = picture.bits() + y * Picture::Width;
        std::uint32_t any = 0;
        for (int x = 0; x < Picture::Width; ++x)
            any |= row[x];
        if (!(any & ColourBits))
            continue;
        for (int x = 0; x < Picture::Width; ++x)
            columns[x] |= row[x];
        box.y0 = std::min(box.y0, y);
        box.y1 = y;
    }
    if (box.y0 > box.y1)
        return box;
    box.x0 = 0;
    while (!(columns[box.x0] & ColourBits))
        ++box.x0;
    box.x1 = Picture::Width - 1;
    while (!(columns[box.x1] & ColourBits))
        --box.x1;
    return box;
}

RowTracer::RowTracer(LensState &state) : state_(state), map_(RayMapFor(state)), lit_(LitBox(state.SourcePicture)) {}

RowTracer::RowTracer(LensState &state, std::shared_ptr<const RayMap> map)
    : state_(state), map_(std::move(map)), ownMap_(true), lit_(LitBox(state.SourcePicture))
{
}

void RowTracer::traceRow()
{
    if (map_->usable())
        TraceMappedRow(*map_, state_, row_, lit_);
    else
        TraceRow(state_, row_);
    ++row_;
}

void RowTracer::followTable()
{
    if (!ownMap_ && !MapFits(*map_, state_))
        map_ = RayMapFor(state_);
}

void RowTracer::startOver()
{
    state_.WorkBitmap = state_.SourcePicture;
    lit_ = LitBox(state_.SourcePicture);
    row_ = FirstRow;
}

void TraceLensedPicture(LensState &s, const RowDone &rowDone)
{
    RowTracer tracer(s);
    while (!tracer.finished()) {
        const int i = tracer.row();
        tracer.traceRow();
        if (!rowDone)
            continue;
        if (rowDone(i))
            tracer.startOver();
        tracer.followTable();
    }
}

void TraceReference(LensState &s, const RowDone &rowDone)
{
    for (int i = FirstRow; i <= LastRow; ++i) {
        TraceRow(s, i);
        if (rowDone && rowDone(i)) {
            s.WorkBitmap = s.SourcePicture;
            i = FirstRow - 1;
        }
    }
}

} // namespace lens
