#pragma once

#include "lens/reading.h"
#include "lens/texts.h"
#include "source.h"

#include <QImage>

#include <vector>

namespace render {

// The light curve of a sweep at the vertical scroll position scrollY, as
// the core lays it out, in the texts' language and with their decimal
// point. Needs a QApplication.
QImage LightCurveChart(const std::vector<lens::Reading> &readings, int scrollY, const Source &source,
                       const lens::Texts &texts);

} // namespace render
