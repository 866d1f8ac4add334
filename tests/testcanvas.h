#pragma once

#include "lens/canvas.h"
#include "lens/format.h"
#include "lens/model.h"
#include "lens/run.h"
#include "lens/trace.h"
#include "lensqt/resourcepictures.h"

// A display that only counts its wipes: enough for the model and the trace.
class CountingCanvas : public lens::NoDisplay {
public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// One complete run at the given scroll positions, as "Start" traces it.
inline void TraceAt(lens::LensState &state, int scrollX, int scrollY)
{
    lens::NoDisplay display;
    lens::LensedPictureRun(state, display, lens::ScrollPositions{scrollX, scrollY});
}

inline lens::LensState FreshState()
{
    lens::LensState state;
    state.SourcePicture = lensqt::LoadPicture(lensqt::SourcePicturePath);
    return state;
}
