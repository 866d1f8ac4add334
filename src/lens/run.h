#pragma once

#include "canvas.h"
#include "model.h"
#include "state.h"
#include "trace.h"

#include <optional>

namespace lens {

// "Start" step by step, for every front end: the window pumps its events
// where a pause is due, the page hands control to the browser there, the
// tool goes straight on. In order:
//   StartRun run(state, display);      the model reset, which wipes the display
//   show "wait", pause
//   run.placeLens(scroll positions);
//   while (run.tracing()) {
//       pause if run.traceRow() says so;
//       show run.progressWidth();
//       run.follow(scroll positions);
//   }
//   (or run.traceToPause() for the rows up to the next pause);
//   run.showPicture(scroll positions); the picture, the ring and the marker
//   "Achsen", then the reading.
// Input handled in a pause may move the lens, change the picture behind it
// or start a nested run: a move or a new picture starts the rows over, so
// the picture always belongs to the position and the picture of the end.
class StartRun {
public:
    StartRun(LensState &state, Canvas &display);

    void placeLens(ScrollPositions at);
    bool tracing() const { return !tracer_ || !tracer_->finished(); }
    // Traces the next row; true when control is due to the user after it.
    bool traceRow();
    // Traces rows until control is due to the user or the picture is
    // done, for a front end that does nothing between rows but pass
    // control on; true when control is due.
    bool traceToPause();
    // The row just traced, and the progress bar's width after it [pixels].
    int row() const { return row_; }
    int progressWidth() const;
    void follow(ScrollPositions now);
    // ShowRunPicture.
    void showPicture(ScrollPositions now);

private:
    LensState &state_;
    Canvas &display_;
    std::optional<RowTracer> tracer_;
    int row_ = FirstRow - 1;
    std::int32_t tracedX_ = 0, tracedY_ = 0;
    unsigned tracedSource_ = 0;
};

// WorkBitmap onto the display, the Einstein ring around the lens as its
// offsets stand (with a planet, its curves), and the lens marker where the
// scroll bars stand now (with a planet, both masses over it).
void ShowRunPicture(LensState &state, Canvas &display, ScrollPositions now);

// A run with no pauses and no overlays, for a lens that stays where it is
// put: what the tool, a passage's step and the tests trace.
void LensedPictureRun(LensState &state, Canvas &display, ScrollPositions at);

// The figures a finished run shows over its picture, axes included: what
// the display holds after the first "Start" at these positions.
void DrawRunOverlays(LensState &state, Canvas &display, ScrollPositions at);

} // namespace lens
