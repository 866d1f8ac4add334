#pragma once

#include "picture.h"
#include "state.h"

namespace lens {

SourceTraits TraitsOf(const Picture &picture);

// Puts another picture behind the lens: the work picture starts afresh
// from it, as after a reset, and a run going on starts its rows over.
void SetSource(LensState &state, Picture picture);

} // namespace lens
