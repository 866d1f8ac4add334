#include "run.h"

#include "trace.h"

namespace lens {

void LensedPictureRun(LensState &state, Canvas &display, const std::function<ScrollPositions()> &positions,
                      const RunPauses &pauses)
{
    ResetModel(state, display);
    if (pauses.afterReset)
        pauses.afterReset();
    PlaceLens(state, positions());
    TraceLensedPicture(state, [&](int row) {
        const std::int32_t tracedX = state.LensOffsetX, tracedY = state.LensOffsetY;
        if (pauses.afterRow)
            pauses.afterRow(row);
        PlaceLens(state, positions());
        return state.LensOffsetX != tracedX || state.LensOffsetY != tracedY;
    });
}

void LensedPictureRun(LensState &state, Canvas &display, ScrollPositions at)
{
    ResetModel(state, display);
    PlaceLens(state, at);
    TraceLensedPicture(state);
}

} // namespace lens
