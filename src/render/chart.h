#pragma once

#include "reading.h"

#include <QImage>

#include <vector>

namespace render {

// The light curve of a sweep at height y (hundredths): the measured
// brightness and the exact amplifications against x, with German labels.
// Needs a QApplication.
QImage LightCurveChart(const std::vector<Reading> &readings, int y);

} // namespace render
