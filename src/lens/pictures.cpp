#include "pictures.h"

#include <cmath>

namespace lens {

bool IsStarPixel(int x, int y)
{
    const int dx = x - StarX, dy = y - StarY;
    return dx * dx + dy * dy <= StarRadiusSquared;
}

namespace {

// Written pixel by pixel, so that the lit pixel set is exact: the brightness
// is measured from it.
Picture MakeStar(int radiusSquared)
{
    constexpr int CentreLevel = 255, RimDrop = 137;
    const double rim = std::sqrt(double(radiusSquared));
    // No pixel of the disc lies farther than the rim along either axis.
    const int reach = int(rim);
    Picture picture;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = StarX + dx, y = StarY + dy;
            if (dx * dx + dy * dy > radiusSquared)
                continue;
            const double d = std::sqrt(double(dx * dx + dy * dy));
            const auto level = Colour(std::lround(CentreLevel - RimDrop * d / rim));
            picture.setPixel(x, y, level << 16 | level << 8);
        }
    }
    return picture;
}

} // namespace

Picture MakeSourcePicture()
{
    return MakeStar(StarRadiusSquared);
}

Picture MakeSmallStarPicture()
{
    return MakeStar(SmallStarRadiusSquared);
}

Picture MakeReferencePicture(const Picture &source)
{
    Picture picture = source;
    const auto axis = [&picture](int x, int y) {
        if (picture.pixel(x, y) == Black)
            picture.setPixel(x, y, ReferenceAxisColour);
    };
    for (int y = 0; y < Picture::Height; ++y)
        axis(StarX, y);
    for (int x = 0; x < Picture::Width; ++x)
        axis(x, StarY);
    return picture;
}

Picture MakeReferencePicture()
{
    return MakeReferencePicture(MakeSourcePicture());
}

} // namespace lens
