#include "format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace lens {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The C library rounds exactly, but writes the locale's separator, maybe
// several bytes long: only its digits and sign are kept.
std::string FormatFixed(double value, int decimals, std::string_view decimalPoint)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::vector<char> buffer(std::size_t(length) + 1);
    const int written = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    const std::string text(buffer.data(), std::size_t(written));
    if (decimals <= 0)
        return text;
    const std::string fraction = text.substr(text.size() - std::size_t(decimals));
    std::string whole = text.substr(0, text.size() - std::size_t(decimals));
    while (!whole.empty() && !IsDigit(whole.back()))
        whole.pop_back();
    return whole + std::string(decimalPoint) + fraction;
}

} // namespace lens
