#pragma once

#include <string_view>
#include <vector>

namespace lens {

// A picture the program carries to put behind the lens.
struct ShippedPicture {
    // Its file among the resources: resources/<file>.png.
    std::string_view file;
    // What the catalogue calls it, for menus and charts.
    std::string_view nameKey;
    // Its names on a command line, one in each language the program
    // carries; like option names they are not translated as texts are.
    std::vector<std::string_view> names;
};

// The star first, which stands behind the lens unless another is chosen.
const std::vector<ShippedPicture> &ShippedPictures();

// The picture with this name on a command line, compared without regard to
// the case of ASCII letters; none if no picture has it.
const ShippedPicture *ShippedPictureNamed(std::string_view name);

} // namespace lens
