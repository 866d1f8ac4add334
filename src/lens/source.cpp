/*
 * Puts a picture into the state together with the traits derived from it. A picture counts as a
 * star only if it equals one of two generated pictures, which are made once and kept.
 */
#include "source.h"

#include "brightness.h"
#include "pictures.h"

#include <limits>

namespace lens {

SourceTraits TraitsOf(const Picture &picture)
{
    static const Picture star = MakeSourcePicture();
    static const Picture smallStar = MakeSmallStarPicture();
    const double radius = picture == star ? StarRadiusEinstein
        : picture == smallStar            ? SmallStarRadiusEinstein
                                          : std::numeric_limits<double>::quiet_NaN();
    return {CountLitPixels(picture), radius};
}

void SetSource(LensState &state, Picture picture)
{
    // The argument is moved from here, so the copy and the traits are taken from the state's
    // picture.
    state.SourcePicture = std::move(picture);
    state.WorkBitmap = state.SourcePicture;
    state.Source = TraitsOf(state.SourcePicture);
    ++state.SourceVersion;
}

} // namespace lens
