#pragma once

#include "binarylens.h"
#include "state.h"
#include "trace.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lens {

// Where the ray through each pixel (i, j) of the traced rectangle meets the
// source plane, relative to the lens. It depends on the deflection table
// alone, not on where the lens stands, so one map serves every run.
class RayMap {
public:
    static constexpr int Rows = LastRow - FirstRow + 1;
    static constexpr int Columns = LastColumn - FirstColumn + 1;
    static constexpr int ChunkWidth = 32;
    static constexpr int ChunksPerRow = (Columns + ChunkWidth - 1) / ChunkWidth;
    // Marks a pixel without a ray. No ray lands on this row: |sin phi| stays
    // below 0.99999 here, so |sy| stays well inside 2^31 - 1.
    static constexpr std::int32_t NoRayRow = INT32_MIN;

    struct Ray {
        std::int32_t sx;
        std::int32_t sy;
        bool noRay() const { return sy == NoRayRow; }
    };
    static std::size_t index(int i, int j) { return std::size_t(i - FirstRow) * Columns + std::size_t(j - FirstColumn); }
    // Where the rays of each ChunkWidth neighbouring pixels of a row land,
    // chunk c within [x0[c], x1[c]] x [y0[c], y1[c]]; x0 > x1 when none of
    // them has a ray.
    struct Extents {
        std::int32_t x0[ChunksPerRow], x1[ChunksPerRow], y0[ChunksPerRow], y1[ChunksPerRow];
    };

    explicit RayMap(const DeflectionTableType &table);
    // The map of a lens of two point masses (binarylens.h), relative to
    // their barycentre, in the small angles of the lens equation: pixel
    // (i, j) looks along theta = (j, -i) / EinsteinRadius, and beta *
    // EinsteinRadius, y turned downwards again, rounded to the nearest
    // pixel (ties to even) is its offset. A ray that meets a mass exactly
    // has none. Depends on the lens alone; its table is all zero.
    explicit RayMap(const BinaryLens &lens);

    const DeflectionTableType &table() const { return table_; }
    // The lens a binary map was built for; none for a table's map.
    const std::optional<BinaryLens> &binaryLens() const { return binary_; }
    // False if some pixel's offset overflows the rounding, which makes the
    // straightforward trace throw midway; the map holds no rays then.
    bool usable() const { return sx_ != nullptr; }

    Ray at(int i, int j) const { return {sx_[index(i, j)], sy_[index(i, j)]}; }
    // The offsets of row i, indexed by j - FirstColumn.
    const std::int32_t *sx(int i) const { return sx_.get() + index(i, FirstColumn); }
    const std::int32_t *sy(int i) const { return sy_.get() + index(i, FirstColumn); }
    // Chunk c holds the pixels j - FirstColumn = c * ChunkWidth onwards.
    const Extents &extents(int i) const { return extents_[std::size_t(i - FirstRow)]; }

private:
    void allocate();
    void fill(const DeflectionTableType &table);
    void fill(const BinaryLens &lens);
    void findExtents();

    DeflectionTableType table_{};
    std::optional<BinaryLens> binary_;
    // Apart rather than as pairs, so that vector loads get eight of a kind.
    struct Free {
        void operator()(std::int32_t *memory) const;
    };
    std::unique_ptr<std::int32_t[], Free> sx_;
    std::unique_ptr<std::int32_t[], Free> sy_;
    std::vector<Extents> extents_;
};

// The map for the state's table, rebuilt only when the table's content
// differs from the one the cached map was built for; with a planet, the
// planet's map (planet.h). A run holds its own
// reference, so a nested run that replaces the cache cannot pull the map
// away from under the outer one.
std::shared_ptr<const RayMap> RayMapFor(LensState &state);

// The ray through pixel (i, j), straight from the angle and the table, as
// the straightforward trace works it out for every pixel. Throws
// std::range_error where the rounding does.
RayMap::Ray TraceRay(int i, int j, const DeflectionTableType &table);

// Whether the map is the one RayMapFor would give for the state now.
bool MapFits(const RayMap &map, const LensState &state);

} // namespace lens
