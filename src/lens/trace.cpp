#include "trace.h"

#include "model.h"

#include <cmath>

namespace lens {
namespace {

constexpr double Pi = 3.14159265358979323846;

// Column 0 takes its angle as if it were column 1.
double PolarAngle(int i, int j)
{
    if (j == 0)
        return std::atan(i / 1.0);
    if (j > 0)
        return std::atan(double(i) / j);
    return std::atan(double(i) / j) + Pi;
}

void TraceRow(LensState &s, int i)
{
    const int ox = s.LensOffsetX;
    const int oy = s.LensOffsetY;
    for (int j = FirstColumn; j <= LastColumn; ++j) {
        const double phi = PolarAngle(i, j);
        const int r = RoundToInt(std::sqrt(double(i * i + j * j)));
        const int b = s.DeflectionTable.at(r);
        const int sx = RoundToInt(std::cos(phi) * b);
        const int sy = RoundToInt(std::sin(phi) * b);
        Colour c = s.SourcePicture.pixel(StarX + ox + sx, StarY + oy + sy);
        if (b == NoRay)
            c = Black;
        s.WorkBitmap.setPixel(StarX + ox + j, StarY + oy + i, c);
    }
}

} // namespace

void TraceLensedPicture(LensState &s, const RowDone &rowDone)
{
    for (int i = FirstRow; i <= LastRow; ++i) {
        TraceRow(s, i);
        if (rowDone && rowDone(i)) {
            s.WorkBitmap = s.SourcePicture;
            i = FirstRow - 1;
        }
    }
}

} // namespace lens
