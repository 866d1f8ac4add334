#pragma once

#include "lens/planet.h"
#include "lens/reading.h"
#include "lens/texts.h"
#include "source.h"

#include <QImage>

#include <memory>
#include <vector>

namespace render {

// The light curve of a sweep at the vertical scroll position scrollY, as
// the core lays it out, in the texts' language and with their decimal
// point; with a planet, its binary curves. Needs a QApplication.
QImage LightCurveChart(const std::vector<lens::Reading> &readings, int scrollY, const Source &source,
                       const std::shared_ptr<const lens::PlanetModel> &planet, const lens::Texts &texts);

} // namespace render
