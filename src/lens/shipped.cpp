/*
 * Holds the fixed list of pictures and finds one by its command-line name with a linear search.
 * The list is built on first use and lives until the program ends, so the returned pointers stay
 * valid.
 */
#include "shipped.h"

#include <algorithm>

namespace lens {

const std::vector<ShippedPicture> &ShippedPictures()
{
    static const std::vector<ShippedPicture> pictures = {
        {"source", "picture.name.star", {"stern", "star"}},
        {"grid", "picture.name.grid", {"gitter", "grid"}},
        {"galaxy", "picture.name.galaxy", {"galaxie", "galaxy"}},
        {"smallstar", "picture.name.smallstar", {"kleinerstern", "smallstar"}},
    };
    return pictures;
}

const ShippedPicture *ShippedPictureNamed(std::string_view name)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const auto same = [&](std::string_view known) {
        // Sizes are compared first because std::equal reads as many characters of name as known
        // has. Only the name asked for is lowered, so the list's names must be in lower case.
        return known.size() == name.size()
            && std::equal(known.begin(), known.end(), name.begin(), [&](char a, char b) { return a == lower(b); });
    };
    for (const ShippedPicture &picture : ShippedPictures())
        if (std::any_of(picture.names.begin(), picture.names.end(), same))
            return &picture;
    return nullptr;
}

} // namespace lens
