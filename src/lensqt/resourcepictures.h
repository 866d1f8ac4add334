#pragma once

#include "lens/picture.h"
#include "lens/shipped.h"

namespace lensqt {

// The pictures of the lens the program carries among its resources.
constexpr const char *SourcePicturePath = ":/pictures/source.png";
constexpr const char *ReferencePicturePath = ":/pictures/reference.png";
// What else can stand behind the lens: a square grid of thin lines a tenth
// of an Einstein radius apart, and a spiral galaxy, both centred where the
// star stands.
constexpr const char *GridPicturePath = ":/pictures/grid.png";
constexpr const char *GalaxyPicturePath = ":/pictures/galaxy.png";

// Loads a 700 x 400 embedded picture; throws std::runtime_error if it is
// missing or of another size.
lens::Picture LoadPicture(const char *resourcePath);
// A picture of the core's table, from the resources under its file name.
lens::Picture LoadPicture(const lens::ShippedPicture &picture);

} // namespace lensqt
