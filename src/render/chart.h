#pragma once

#include "lens/reading.h"
#include "source.h"

#include <QImage>

#include <vector>

namespace render {

// The light curve of a sweep at height y (hundredths), with German labels:
// above, the measured brightness over the three exact amplifications
// (point source, disc, disc under the program's own lens); below, the
// measured brightness relative to the two discs in percent. For any source
// but the star, the measured brightness alone. Needs a QApplication.
QImage LightCurveChart(const std::vector<lens::Reading> &readings, int y, const Source &source);

} // namespace render
