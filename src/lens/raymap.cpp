#include "raymap.h"

#include "model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace lens {
namespace {

constexpr double Pi = 3.14159265358979323846;

// Column 0 takes its angle as if it were column 1.
double PolarAngle(int i, int j)
{
    if (j == 0)
        return std::atan(i / 1.0);
    if (j > 0)
        return std::atan(double(i) / j);
    return std::atan(double(i) / j) + Pi;
}

} // namespace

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

RayMap::RayMap(const DeflectionTableType &table) : table_(table)
{
    try {
        sx_.resize(std::size_t(Rows) * Columns);
        sy_.resize(std::size_t(Rows) * Columns);
        for (int i = FirstRow; i <= LastRow; ++i) {
            for (int j = FirstColumn; j <= LastColumn; ++j) {
                const Ray ray = TraceRay(i, j, table);
                sx_[index(i, j)] = ray.sx;
                sy_[index(i, j)] = ray.sy;
            }
        }
    } catch (const std::range_error &) {
        sx_.clear();
        sy_.clear();
        return;
    }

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

std::shared_ptr<const RayMap> RayMapFor(LensState &state)
{
    if (!state.RayMapCache || state.RayMapCache->table() != state.DeflectionTable)
        state.RayMapCache = std::make_shared<const RayMap>(state.DeflectionTable);
    return state.RayMapCache;
}

} // namespace lens
