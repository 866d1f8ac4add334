#include "source.h"

#include "brightness.h"
#include "pictures.h"

#include <limits>

namespace lens {

SourceTraits TraitsOf(const Picture &picture)
{
    static const Picture star = MakeSourcePicture();
    const bool isStar = picture == star;
    return {CountLitPixels(picture), isStar ? StarRadiusEinstein : std::numeric_limits<double>::quiet_NaN()};
}

void SetSource(LensState &state, Picture picture)
{
    state.SourcePicture = std::move(picture);
    state.WorkBitmap = state.SourcePicture;
    state.Source = TraitsOf(state.SourcePicture);
    ++state.SourceVersion;
}

} // namespace lens
