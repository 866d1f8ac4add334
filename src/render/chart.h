#pragma once

#include "lens/reading.h"
#include "source.h"

#include <QImage>

#include <vector>

namespace render {

// The light curve of a sweep at the vertical scroll position scrollY, as
// the core lays it out, in German with decimal commas. Needs a QApplication.
QImage LightCurveChart(const std::vector<lens::Reading> &readings, int scrollY, const Source &source);

} // namespace render
