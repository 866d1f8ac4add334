#pragma once

#include <string>
#include <string_view>

namespace lens {

// Fixed notation with the given number of decimals, rounded from the exact
// binary value, ASCII digits and a hyphen-minus, with the caller's decimal
// separator; "inf", "-inf" and "nan" for what is not finite. The C locale,
// which the desktop program switches to the user's, plays no part.
std::string FormatFixed(double value, int decimals, std::string_view decimalPoint = ".");

} // namespace lens
