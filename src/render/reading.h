#pragma once

#include "lens/brightness.h"
#include "lens/canvas.h"
#include "lens/model.h"
#include "lens/state.h"

#include <string>
#include <vector>

namespace render {

// A lens position as the window's readouts show it, in hundredths of an
// Einstein radius: x to the right, y positive above the star.
struct LensPosition {
    int x = -70;
    int y = 20;

    int scrollX() const { return x; }
    // The vertical scroll bar counts downwards.
    int scrollY() const { return -y; }
    lens::ScrollPositions scroll() const { return {scrollX(), scrollY()}; }
};

constexpr int LimitX = 340;
constexpr int LimitY = 120;

// What the readings need of the source picture: its lit pixels, the norm
// of the brightness, and whether it is the star, which alone the exact
// amplifications describe.
struct SourceTraits {
    int lit = lens::BrightnessNorm;
    bool isStar = true;
};

// What one run at a position gives, with the exact amplifications of a
// point source and of a uniform disc of the star's size under the textbook
// lens, and of the same disc under the program's own lens; not a number for
// any other source.
struct Reading {
    LensPosition position;
    int offsetX = 0;
    int offsetY = 0;
    int lit = 0;
    int sourceLit = 0;
    double brightness = 0;
    double pointSource = 0;
    double finiteSource = 0;
    double ownLens = 0;
};

// One run as "Start" makes it, without the overlays, of the source picture
// in state.SourcePicture: the display is wiped with the model reset, and
// state.WorkBitmap holds the lensed picture.
Reading RunAt(lens::LensState &state, lens::Canvas &display, LensPosition position,
              const SourceTraits &source = {});

// Every x of the horizontal scroll bar, left to right, at height y.
std::vector<Reading> Sweep(lens::LensState &state, int y, const SourceTraits &source = {});

// The columns, and one reading, joined by the separator; '.' is the
// decimal point whatever the locale.
std::string HeaderLine(char separator);
std::string ReadingLine(const Reading &reading, char separator);

} // namespace render
