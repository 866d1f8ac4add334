#pragma once

#include "canvas.h"
#include "model.h"
#include "state.h"

#include <functional>

namespace lens {

// The pauses of a run, where the window shows "wait" and pumps events, and
// moves its progress bar after every row. Input handled there may move the
// lens or start a nested run.
struct RunPauses {
    std::function<void()> afterReset;
    std::function<void(int row)> afterRow;
};

// "Start" up to the finished WorkBitmap: resets the model (which wipes the
// display), places the lens where positions() says and traces. When the
// lens has moved during a pause the rows start over, so the picture always
// belongs to the position read last.
void LensedPictureRun(LensState &state, Canvas &display, const std::function<ScrollPositions()> &positions,
                      const RunPauses &pauses = {});

// The same for a lens that stays where it is put.
void LensedPictureRun(LensState &state, Canvas &display, ScrollPositions at);

} // namespace lens
