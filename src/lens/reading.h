#pragma once

#include "canvas.h"
#include "constants.h"
#include "model.h"
#include "planet.h"
#include "state.h"
#include "texts.h"

#include <limits>
#include <string>
#include <vector>

namespace lens {

// What theory says for a star with its centre (offsetX, offsetY) pixels
// from the lens, any real offset: a point source and a uniform disc of the
// star's radius [Einstein radii] under the textbook lens, and the same disc
// under the program's own lens (made for the program's star alone: not a
// number for a star of any other radius).
struct ExactAmplifications {
    double pointSource = std::numeric_limits<double>::quiet_NaN();
    double finiteSource = std::numeric_limits<double>::quiet_NaN();
    double ownLens = std::numeric_limits<double>::quiet_NaN();
};
ExactAmplifications ExactAt(double offsetX, double offsetY, double radius = StarRadiusEinstein);

// What a finished run shows: where the scroll bars stood and the lens
// stood [pixels], the lit pixels of the work picture and of the picture
// behind the lens, their ratio, and for the star the exact amplifications
// (not a number for any other picture). With a planet beside the lens,
// the planet, and for a star its magnification under the two masses.
struct Reading {
    ScrollPositions at;
    int offsetX = 0;
    int offsetY = 0;
    int lit = 0;
    int sourceLit = 0;
    double brightness = 0;
    ExactAmplifications exact;
    std::optional<BinaryLens> planet;
    BinaryAmplifications binary;
};

Reading ReadingOf(const LensState &state, ScrollPositions at);

// "Start" at these positions without its pauses, and its reading.
Reading RunAt(LensState &state, Canvas &display, ScrollPositions at);

// A step of a passage: what "Start" leaves on the display at these
// positions, overlays included, and its reading. The display is not wiped
// first, since the picture drawn over it covers it whole.
Reading PassageStep(LensState &state, Canvas &display, ScrollPositions at);

// A passage: every position of the horizontal scroll bar, left to right,
// at the vertical position scrollY.
std::vector<Reading> Sweep(LensState &state, int scrollY);

// A position readout: hundredths of an Einstein radius as Einstein radii,
// two decimals, the sign as a hyphen-minus.
std::string ReadoutText(const Texts &texts, int hundredths);

// The reading field's text, and its tooltip: what theory says beside it,
// empty for any picture but the star.
std::string ReadingText(const Texts &texts, const Reading &reading);
std::string TheoryText(const Texts &texts, const Reading &reading);

// The columns of a reading as the tool and the page write them, joined by
// the separator, numbers with '.' whatever the language: x and y as the
// readouts show them (y upwards), the offsets (y downwards), the lit
// pixels, the brightness and the exact amplifications; with a planet, its
// q, s and angle and the two binary amplifications after them.
std::string ReadingHeader(char separator, bool planet = false);
std::string ReadingLine(const Reading &reading, char separator);

// A passage's readings as a CSV file: the header, then a line a reading,
// each line ended by '\n'. The tool's --csv and the page's saved data.
std::string ReadingsCsv(const std::vector<Reading> &readings);

} // namespace lens
