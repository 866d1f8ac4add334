#pragma once

#include "state.h"

#include <functional>
#include <memory>

namespace lens {

class RayMap;

// Called after each traced row with its offset i. The window pumps events
// here. Returning true starts the rows over from a fresh copy of the source
// picture, for when the lens has moved meanwhile (or the source changed).
using RowDone = std::function<bool(int row)>;

// Source pixels, inclusive; empty when x0 > x1.
struct SourceBox {
    int x0, x1, y0, y1;
};

// Around the picture's non-black pixels. A ray landing outside the
// source's box reads black, or off the picture the invalid colour, and
// both are written as black.
SourceBox LitBox(const Picture &picture);

// One pass of the rows that can pause after any row and go on later, as
// the web page needs it: a few rows per browser task. The offsets are read
// from the state at each row, so a move between rows takes effect at once.
class RowTracer {
public:
    explicit RowTracer(LensState &state);
    // With the given map, such as a binary lens's, kept whatever the
    // state's table becomes.
    RowTracer(LensState &state, std::shared_ptr<const RayMap> map);
    bool finished() const { return row_ > LastRow; }
    int row() const { return row_; }
    void traceRow();
    // After a pause in which a nested run may have rebuilt the table.
    void followTable();
    // A fresh copy of the source picture, and back to the first row.
    void startOver();

private:
    LensState &state_;
    std::shared_ptr<const RayMap> map_;
    bool ownMap_ = false;
    // The source is only ever read; a caller that changes it starts over,
    // which finds its lit box again.
    SourceBox lit_;
    int row_ = FirstRow;
};

// Inverse ray tracing: every pixel of the image plane around the lens takes
// the colour of the source point its ray comes from. The offsets are read
// from the state at each row, so a move between rows takes effect at once.
// Works from a ray map cached per deflection table and skips what the lens
// cannot show; the pictures come out as TraceReference's do.
void TraceLensedPicture(LensState &state, const RowDone &rowDone = {});

// The same trace worked out pixel by pixel, angle, radius and all: slow, and
// kept as the yardstick for the fast one.
void TraceReference(LensState &state, const RowDone &rowDone = {});

} // namespace lens
