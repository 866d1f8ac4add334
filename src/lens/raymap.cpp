#include "raymap.h"

#include "model.h"
#include "planet.h"
#include "simd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lens {
namespace {

// The map's arrays are megabytes written once. Where the system has them,
// huge pages make that a few page faults rather than a thousand, which on
// a virtual machine cost more than filling the map.
std::int32_t *AllocateOffsets(std::size_t count)
{
#if defined(__linux__)
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    const std::size_t bytes = (count * sizeof(std::int32_t) + HugePage - 1) / HugePage * HugePage;
    void *memory = std::aligned_alloc(HugePage, bytes);
    if (memory)
        madvise(memory, bytes, MADV_HUGEPAGE);
#else
    void *memory = std::malloc(count * sizeof(std::int32_t));
#endif
    if (!memory)
        throw std::bad_alloc();
    return static_cast<std::int32_t *>(memory);
}

// Column 0 takes its angle as if it were column 1.
double PolarAngle(int i, int j)
{
    if (j == 0)
        return std::atan(i / 1.0);
    if (j > 0)
        return std::atan(double(i) / j);
    return std::atan(double(i) / j) + Pi;
}

// Nearest integer, ties to even, for |v| < 2^51: adding and taking away
// 1.5 * 2^52 leaves exactly the rounded value, with no library call.
double RoundNearest(double v)
{
    constexpr double Shift = 6755399441055744.0;
    return (v + Shift) - Shift;
}

// Within reach of a rounding tie for a product with b, given how far the
// two ways of working it out can differ [units of b].
bool NearTie(double value, double reach)
{
    return std::abs(value - RoundNearest(value)) > 0.5 - reach;
}

// The Einstein radius squared, exactly: 4GM/c^2 Dl (Ds - Dl) / Ds (Ds / Dl)^2
// [pixels^2], 9000.
constexpr double EinsteinRadiusSquared = ModelLensStrength * ModelLensDistance
    * (ModelSourceDistance - ModelLensDistance) / ModelSourceDistance * (ModelSourceDistance / ModelLensDistance)
    * (ModelSourceDistance / ModelLensDistance);

// The two masses: their mass fractions times EinsteinRadiusSquared, and
// their positions [pixels, y downwards].
struct BinaryRow {
    double m1, x1, y1, m2, x2, y2;
};

// One row of a binary lens's map, in pixels, where the lens equation reads
// s = p - sum E^2 m (p - p_i) / |p - p_i|^2 with y downwards as well. Each
// bending is one division of exact products, so that the lone lens's whole
// pixels, whose offsets are often exact halves, round as ties. Offsets
// beyond Far [pixels] land off any picture all the same, and are kept
// there so that they fit.
LENS_VECTOR_CLONES void TraceBinaryRow(const BinaryRow &lens, int i, std::int32_t *xs, std::int32_t *ys)
{
    constexpr double Far = 1 << 30;
    // Exactly on a mass, or so near that the bending overflows [pixels^2].
    constexpr double Hit = 1e-300;
    const double m1 = lens.m1, x1 = lens.x1, m2 = lens.m2, x2 = lens.x2;
    const double dy1 = i - lens.y1, dy2 = i - lens.y2;
    // A massless companion bends nothing, even on its own spot.
    const bool companion = m2 > 0;
    // Without branches, so that it vectorises (with the floating-point
    // traps out of the way, see CMakeLists.txt).
    for (int k = 0; k < RayMap::Columns; ++k) {
        const double j = FirstColumn + k;
        const double dx1 = j - x1, dx2 = j - x2;
        const double r1 = dx1 * dx1 + dy1 * dy1, r2 = companion ? dx2 * dx2 + dy2 * dy2 : 1;
        const bool hit = (r1 < Hit) | (r2 < Hit);
        const double x = hit ? 0 : j - m1 * dx1 / r1 - m2 * dx2 / r2;
        const double y = hit ? 0 : i - m1 * dy1 / r1 - m2 * dy2 / r2;
        const auto sx = std::int32_t(RoundNearest(std::min(std::max(x, -Far), Far)));
        const auto sy = std::int32_t(RoundNearest(std::min(std::max(y, -Far), Far)));
        xs[k] = hit ? 0 : sx;
        ys[k] = hit ? RayMap::NoRayRow : sy;
    }
}

} // namespace

// TraceRay without trigonometry, a quarter of the rectangle at a time:
// around the lens cos phi = j / rho and sin phi = i / rho, so mirroring a
// pixel in either axis only turns signs; column 0 takes the angle
// arctan(i), with cosine and sine 1 / sqrt(1 + i^2) and i / sqrt(1 + i^2).
// Rounding ties to even is symmetric, so the mirrored pixels round alike.
// Products next to a rounding tie, and an offset that might not fit, are
// worked out TraceRay's way instead, so that the map stays identical to it
// whatever the table holds.
void RayMap::fill(const DeflectionTableType &table)
{
    // How far the two ways of working out a product may differ, for b = 1:
    // a few units in the last place, with a wide margin.
    constexpr double TieReach = 1e-12;
    for (int i = 0; i <= LastRow; ++i) {
        for (int j = 0; j <= LastColumn; ++j) {
            const double rho = std::sqrt(double(i * i + j * j));
            const std::int32_t b = table[std::size_t(RoundNearest(rho))];
            const double perPixel = b / (j == 0 ? std::sqrt(1.0 + i * i) : rho);
            const double x = perPixel * (j == 0 ? 1 : j), y = perPixel * i;
            const double reach = TieReach * (1 + std::abs(double(b)));
            const bool exact = b == NoRay
                || (b != std::numeric_limits<std::int32_t>::min() && !NearTie(x, reach) && !NearTie(y, reach));
            const auto sx = std::int32_t(RoundNearest(x)), sy = std::int32_t(RoundNearest(y));
            for (const int mi : {i, -i}) {
                for (const int mj : {j, -j}) {
                    const std::size_t at = index(mi, mj);
                    const Ray ray = !exact ? TraceRay(mi, mj, table)
                        : b == NoRay       ? Ray{0, NoRayRow}
                                           : Ray{mj < 0 ? -sx : sx, mi < 0 ? -sy : sy};
                    sx_[at] = ray.sx;
                    sy_[at] = ray.sy;
                    if (j == 0)
                        break;
                }
                if (i == 0)
                    break;
            }
        }
    }
}

RayMap::Ray TraceRay(int i, int j, const DeflectionTableType &table)
{
    const double phi = PolarAngle(i, j);
    const int r = RoundToInt(std::sqrt(double(i * i + j * j)));
    const int b = table.at(r);
    const int sx = RoundToInt(std::cos(phi) * b);
    const int sy = RoundToInt(std::sin(phi) * b);
    if (b == NoRay)
        return {0, RayMap::NoRayRow};
    return {sx, sy};
}

void RayMap::allocate()
{
    // Written once each, so left uninitialised until then.
    sx_.reset(AllocateOffsets(std::size_t(Rows) * Columns));
    sy_.reset(AllocateOffsets(std::size_t(Rows) * Columns));
}

RayMap::RayMap(const DeflectionTableType &table) : table_(table)
{
    allocate();
    try {
        fill(table);
    } catch (const std::range_error &) {
        sx_.reset();
        sy_.reset();
        return;
    }
    findExtents();
}

RayMap::RayMap(const BinaryLens &lens) : binary_(lens)
{
    allocate();
    fill(lens);
    findExtents();
}

void RayMap::fill(const BinaryLens &lens)
{
    if (!IsComputable(lens)) {
        std::fill(sx_.get(), sx_.get() + std::size_t(Rows) * Columns, 0);
        std::fill(sy_.get(), sy_.get() + std::size_t(Rows) * Columns, NoRayRow);
        return;
    }
    const BinaryMasses masses = MassesOf(lens);
    const BinaryRow row{masses.hostMass * EinsteinRadiusSquared,      masses.host.x * EinsteinRadius,
                        -masses.host.y * EinsteinRadius,              masses.companionMass * EinsteinRadiusSquared,
                        masses.companion.x * EinsteinRadius,          -masses.companion.y * EinsteinRadius};
    for (int i = FirstRow; i <= LastRow; ++i)
        TraceBinaryRow(row, i, sx_.get() + index(i, FirstColumn), sy_.get() + index(i, FirstColumn));
}

void RayMap::findExtents()
{
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    extents_.resize(std::size_t(Rows));
    for (int i = FirstRow; i <= LastRow; ++i) {
        const std::int32_t *xs = sx(i), *ys = sy(i);
        Extents &e = extents_[std::size_t(i - FirstRow)];
        for (int c = 0; c < ChunksPerRow; ++c) {
            e.x0[c] = e.y0[c] = Max;
            e.x1[c] = e.y1[c] = Min;
            const int end = std::min(Columns, (c + 1) * ChunkWidth);
            for (int k = c * ChunkWidth; k < end; ++k) {
                if (ys[k] == NoRayRow)
                    continue;
                e.x0[c] = std::min(e.x0[c], xs[k]);
                e.x1[c] = std::max(e.x1[c], xs[k]);
                e.y0[c] = std::min(e.y0[c], ys[k]);
                e.y1[c] = std::max(e.y1[c], ys[k]);
            }
        }
    }
}

bool MapFits(const RayMap &map, const LensState &state)
{
    if (state.Planet)
        return map.binaryLens() == state.Planet;
    return !map.binaryLens() && map.table() == state.DeflectionTable;
}

void RayMap::Free::operator()(std::int32_t *memory) const
{
    std::free(memory);
}

std::shared_ptr<const RayMap> RayMapFor(LensState &state)
{
    if (state.Planet)
        return PlanetModelFor(state)->map;
    if (!state.RayMapCache || state.RayMapCache->table() != state.DeflectionTable)
        state.RayMapCache = std::make_shared<const RayMap>(state.DeflectionTable);
    return state.RayMapCache;
}

} // namespace lens
