#pragma once

#include "lens/canvas.h"
#include "lens/model.h"
#include "lens/pictures.h"
#include "lens/trace.h"

// A display that only counts its wipes: enough for the model and the trace.
class CountingCanvas : public lens::Canvas {
public:
    void refresh() override { ++refreshes; }
    void ellipse(int, int, int, int) override {}
    void line(int, int, int, int) override {}
    void drawPicture(const lens::Picture &) override {}
    int refreshes = 0;
};

// One complete run at the given scroll positions, as "Start" traces it.
inline void TraceAt(lens::LensState &state, int scrollX, int scrollY)
{
    CountingCanvas display;
    lens::ResetModel(state, display);
    state.LensOffsetX = lens::PositionToOffset(scrollX);
    state.LensOffsetY = lens::PositionToOffset(scrollY);
    lens::TraceLensedPicture(state);
}

inline lens::LensState FreshState()
{
    lens::LensState state;
    state.SourcePicture = lens::LoadPicture(lens::SourcePicturePath);
    return state;
}
