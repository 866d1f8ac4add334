// Checks the core without any Qt: the table, whole runs at known positions,
// the picture the star is made of, and the formatting of readings. Prints
// every failed check and exits non-zero if there was one.

#include "lens/brightness.h"
#include "lens/format.h"
#include "lens/model.h"
#include "lens/pictures.h"
#include "lens/run.h"
#include "../referencerows.h"

#include <cstdio>
#include <limits>
#include <string>

namespace {

// Shared by all the checks and only ever counted up; main turns it into the exit status.
int failures = 0;

// Carries on after a failure, so one run reports every mismatch and not just the first.
void Check(bool ok, const std::string &what)
{
    if (!ok) {
        ++failures;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

void CheckTable()
{
    lens::LensState state;
    lens::NoDisplay display;
    lens::ResetModel(state, display);
    for (const reference::TableRow &row : reference::TableRows)
        Check(state.DeflectionTable[row.radius] == row.entry,
              "table entry " + std::to_string(row.radius) + " is " + std::to_string(state.DeflectionTable[row.radius]));
}

void CheckRuns()
{
    lens::LensState state;
    // Set by hand, as this state does not go through ResetModel. It has to be there before the
    // first run, and the same state then serves every row of the table.
    state.SourcePicture = lens::MakeSourcePicture();
    Check(lens::CountLitPixels(state.SourcePicture) == lens::BrightnessNorm, "the star's lit pixels");
    lens::NoDisplay display;
    for (const reference::RunRow &run : reference::RunRows) {
        lens::LensedPictureRun(state, display, lens::ScrollPositions{run.scrollX, run.scrollY});
        const int lit = lens::CountLitPixels(state.WorkBitmap);
        Check(lit == run.lit, std::string("lit pixels, ") + run.name + ": " + std::to_string(lit));
        // Compared as text with two decimals, so differences that rounding hides do not count.
        Check(lens::FormatFixed(lens::MeasureBrightness(state.WorkBitmap), 2) == run.reading,
              std::string("reading, ") + run.name);
    }
}

void CheckFormat()
{
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12
    // and 0.38. 1e21 exceeds a 64-bit integer and must still print without an exponent. The
    // separator may be longer than one byte. The literal before "5" is split because the hex
    // escape would otherwise take the 5 as another digit.
    const struct {
        double value;
        int decimals;
        const char *separator, *text;
    } cases[] = {{-0.7, 2, ",", "-0,70"}, {0.2, 2, ".", "0.20"},    {1.665672, 6, ".", "1.665672"},
                 {0.125, 2, ".", "0.12"}, {0.375, 2, ".", "0.38"},  {1e21, 1, ".", "1000000000000000000000.0"},
                 {3.0, 0, ",", "3"},      {-2.5, 1, "\xd9\xab", "-2\xd9\xab" "5"},
                 {std::numeric_limits<double>::infinity(), 6, ".", "inf"}};
    for (const auto &c : cases)
        Check(lens::FormatFixed(c.value, c.decimals, c.separator) == c.text,
              std::string("formatting gives ") + lens::FormatFixed(c.value, c.decimals, c.separator) + " for " + c.text);
}

} // namespace

int main()
{
    CheckTable();
    CheckRuns();
    CheckFormat();
    if (failures == 0)
        std::printf("core check passed\n");
    return failures == 0 ? 0 : 1;
}
