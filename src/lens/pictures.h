#pragma once

#include "picture.h"

namespace lens {

// The pictures the program carries among its resources.
constexpr const char *SourcePicturePath = ":/pictures/source.png";
constexpr const char *ReferencePicturePath = ":/pictures/reference.png";
constexpr const char *FirstInfoPicturePath = ":/pictures/info1.png";
constexpr const char *SecondInfoPicturePath = ":/pictures/info2.png";

// Loads a 700 x 400 embedded picture; throws std::runtime_error if it is
// missing or of another size.
Picture LoadPicture(const char *resourcePath);

} // namespace lens
