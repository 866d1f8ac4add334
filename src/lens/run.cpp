/*
 * Drives a RowTracer over the rows and draws the result. StartRun resets the model, placeLens
 * creates the tracer, and each traceRow notes the lens offsets it used, so that follow can tell
 * whether rows already traced are stale. LensedPictureRun is the same sequence without follow, and
 * the drawing functions only read what the tracer left in the work picture.
 */
#include "run.h"

#include "overlays.h"

namespace lens {

StartRun::StartRun(LensState &state, Canvas &display) : state_(state), display_(display)
{
    ResetModel(state_, display_);
}

// The tracer finds the picture's lit box now, after the first pause, in
// which another picture may have been put behind the lens.
void StartRun::placeLens(ScrollPositions at)
{
    PlaceLens(state_, at);
    tracer_.emplace(state_);
    tracedSource_ = state_.SourceVersion;
}

bool StartRun::traceRow()
{
    // Taken before the tracer moves on, so that row_ names the row being traced.
    row_ = tracer_->row();
    tracedX_ = state_.LensOffsetX;
    tracedY_ = state_.LensOffsetY;
    tracer_->traceRow();
    return row_ % PauseEveryRows == 0;
}

bool StartRun::traceToPause()
{
    while (tracing())
        if (traceRow())
            return true;
    return false;
}

// (row + 240) / 5.5 never lies halfway between two integers.
int StartRun::progressWidth() const
{
    // With 5.5 rows to a pixel, row 0 gives 240 / 5.5 = 43.6 and so a width of 44.
    return RoundToInt((row_ - FirstRow) / RowsPerProgressPixel);
}

void StartRun::follow(ScrollPositions now)
{
    PlaceLens(state_, now);
    // Offsets are compared after PlaceLens, so a scroll movement that leads to the same pixel
    // offsets keeps the rows already traced.
    if (state_.LensOffsetX != tracedX_ || state_.LensOffsetY != tracedY_ || state_.SourceVersion != tracedSource_) {
        tracer_->startOver();
        tracedSource_ = state_.SourceVersion;
    }
    tracer_->followTable();
}

void StartRun::showPicture(ScrollPositions now)
{
    ShowRunPicture(state_, display_, now);
}

void ShowRunPicture(LensState &state, Canvas &display, ScrollPositions now)
{
    // The picture covers the whole display, so it comes first and the figures go on top of it.
    display.drawPicture(state.WorkBitmap);
    DrawEinsteinRing(state, display);
    DrawPlanetCurves(state, display);
    DrawLensMarker(state, display, now);
    DrawPlanetMasses(state, display);
}

void LensedPictureRun(LensState &state, Canvas &display, ScrollPositions at)
{
    StartRun run(state, display);
    run.placeLens(at);
    while (run.tracing())
        run.traceRow();
}

void DrawRunOverlays(LensState &state, Canvas &display, ScrollPositions at)
{
    ShowRunPicture(state, display, at);
    DrawAxes(display);
}

} // namespace lens
