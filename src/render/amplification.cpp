#include "amplification.h"

#include "lens/brightness.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace render {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Carlson's symmetric elliptic integrals by duplication. The complete
// integrals are taken from them rather than from std::comp_ellint_*, which
// want the modulus k: next to the star's rim 1 - k^2 is tiny and would be
// lost in rounding k.
double CarlsonRC(double x, double y)
{
    while (true) {
        const double lambda = 2 * std::sqrt(x) * std::sqrt(y) + y;
        x = (x + lambda) / 4;
        y = (y + lambda) / 4;
        const double mean = (x + 2 * y) / 3;
        const double s = (y - mean) / mean;
        if (std::abs(s) < 1e-3)
            return (1 + s * s * (3.0 / 10 + s * (1.0 / 7 + s * (3.0 / 8 + s * 9.0 / 22)))) / std::sqrt(mean);
    }
}

double CarlsonRF(double x, double y, double z)
{
    while (true) {
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * sy + sx * sz + sy * sz;
        x = (x + lambda) / 4;
        y = (y + lambda) / 4;
        z = (z + lambda) / 4;
        const double mean = (x + y + z) / 3;
        const double dx = 1 - x / mean, dy = 1 - y / mean, dz = 1 - z / mean;
        if (std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) < 1e-3) {
            const double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
            return (1 + (e2 / 24 - 0.1 - 3 * e3 / 44) * e2 + e3 / 14) / std::sqrt(mean);
        }
    }
}

double CarlsonRD(double x, double y, double z)
{
    double sum = 0, factor = 1;
    while (true) {
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * (sy + sz) + sy * sz;
        sum += factor / (sz * (z + lambda));
        factor /= 4;
        x = (x + lambda) / 4;
        y = (y + lambda) / 4;
        z = (z + lambda) / 4;
        const double mean = (x + y + 3 * z) / 5;
        const double dx = 1 - x / mean, dy = 1 - y / mean, dz = 1 - z / mean;
        if (std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) < 1e-3) {
            const double ea = dx * dy, eb = dz * dz, ec = ea - eb, ed = ea - 6 * eb, ee = ed + 2 * ec;
            const double series = 1 + ed * (-3.0 / 14 + 9.0 / 88 * ed - 9.0 / 52 * dz * ee)
                + dz * (ee / 6 + dz * (-9.0 / 22 * ec + dz * 3.0 / 26 * ea));
            return 3 * sum + factor * series / (mean * std::sqrt(mean));
        }
    }
}

double CarlsonRJ(double x, double y, double z, double p)
{
    double sum = 0, factor = 1;
    while (true) {
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * (sy + sz) + sy * sz;
        const double alpha = std::pow(p * (sx + sy + sz) + sx * sy * sz, 2);
        const double beta = p * std::pow(p + lambda, 2);
        sum += factor * CarlsonRC(alpha, beta);
        factor /= 4;
        x = (x + lambda) / 4;
        y = (y + lambda) / 4;
        z = (z + lambda) / 4;
        p = (p + lambda) / 4;
        const double mean = (x + y + z + 2 * p) / 5;
        const double dx = 1 - x / mean, dy = 1 - y / mean, dz = 1 - z / mean, dp = 1 - p / mean;
        if (std::max({std::abs(dx), std::abs(dy), std::abs(dz), std::abs(dp)}) < 1e-3) {
            const double ea = dx * (dy + dz) + dy * dz, eb = dx * dy * dz, ec = dp * dp;
            const double ed = ea - 3 * ec, ee = eb + 2 * dp * (ea - ec);
            const double series = 1 + ed * (-3.0 / 14 + 9.0 / 88 * ed - 9.0 / 52 * ee)
                + eb * (1.0 / 6 + dp * (-6.0 / 22 + dp * 3.0 / 26)) + dp * ea * (1.0 / 3 - dp * 3.0 / 22)
                - dp * ec / 3;
            return 3 * sum + factor * series / (mean * std::sqrt(mean));
        }
    }
}

// Adaptive Simpson with Richardson's correction.
double Simpson(const std::function<double(double)> &f, double a, double b, double fa, double fm, double fb,
               double whole, double tolerance, int depth)
{
    const double m = (a + b) / 2, lm = (a + m) / 2, rm = (m + b) / 2;
    const double flm = f(lm), frm = f(rm);
    const double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
    const double delta = left + right - whole;
    if (depth <= 0 || std::abs(delta) <= 15 * tolerance)
        return left + right + delta / 15;
    return Simpson(f, a, m, fa, flm, fm, left, tolerance / 2, depth - 1)
        + Simpson(f, m, b, fm, frm, fb, right, tolerance / 2, depth - 1);
}

// To about twelve significant digits, which rounding leaves attainable.
double Integrate(const std::function<double(double)> &f, double a, double b)
{
    const double fa = f(a), fm = f((a + b) / 2), fb = f(b);
    const double whole = (b - a) / 6 * (fa + 4 * fm + fb);
    return Simpson(f, a, b, fa, fm, fb, whole, 1e-12 * std::abs(whole), 30);
}

// Over c in [a, b] with c = a + (b - a)(1 - cos t) / 2, which smooths the
// square-root behaviour of the arc lengths at both ends.
double IntegrateCosineSpaced(const std::function<double(double)> &f, double a, double b)
{
    const double half = (b - a) / 2;
    return Integrate([&](double t) { return f(a + half * (1 - std::cos(t))) * half * std::sin(t); }, 0, Pi);
}

} // namespace

double EinsteinRadius()
{
    return 2 * std::sqrt(9.0 * 500 * (1000 - 500) / 1000);
}

double StarRadius()
{
    return std::sqrt(lens::BrightnessNorm / Pi) / EinsteinRadius();
}

double LensStarDistance(int offsetX, int offsetY)
{
    return std::hypot(double(offsetX), double(offsetY)) / EinsteinRadius();
}

double PointSourceAmplification(double u)
{
    if (u == 0)
        return std::numeric_limits<double>::infinity();
    return (u * u + 2) / (u * std::sqrt(u * u + 4));
}

// The image area of the disc by Green's theorem along its rim reduces to
// complete integrals with n = 4 u rho / (u + rho)^2. The differences that
// vanish at the rim, 1 - n and 1 - k^2, are formed without cancellation.
double FiniteSourceAmplification(double u, double rho)
{
    if (u == 0)
        return std::sqrt(1 + 4 / (rho * rho));
    if (u == rho)
        return 2 / (Pi * rho * rho) * (rho + (1 + rho * rho) * std::atan(rho));
    const double s = u + rho, d = u - rho, s2 = s * s, d2 = d * d;
    const double n = 4 * u * rho / s2;
    const double k2 = 16 * u * rho / (s2 * (4 + d2));
    const double kc2 = d2 * (4 + s2) / (s2 * (4 + d2));
    const double K = CarlsonRF(0, kc2, 1);
    const double E = K - k2 / 3 * CarlsonRD(0, kc2, 1);
    const double Pi3 = K + n / 3 * CarlsonRJ(0, kc2, 1, d2 / s2);
    const double root = std::sqrt(4 + d2);
    const double sum = s * root * E - d * (8 + s * d) / root * K + 4 * (1 + rho * rho) * d2 / (s * root) * Pi3;
    return sum / (2 * Pi * rho * rho);
}

// Rings of radius c around the lens: those inside the disc count whole,
// the others by the arc 2 acos(...) that lies on it; c A(c) stays finite
// at the lens.
double FiniteSourceAmplificationByIntegration(double u, double rho)
{
    const auto weight = [](double c) { return (c * c + 2) / std::sqrt(c * c + 4); };
    const auto arc = [&](double c) {
        if (c == 0)
            return u < rho ? 2 * Pi : u == rho ? Pi : 0.0;
        const double cosine = (c * c + u * u - rho * rho) / (2 * c * u);
        return 2 * std::acos(std::clamp(cosine, -1.0, 1.0));
    };
    double area = 0;
    if (u < rho)
        area += 2 * Pi * IntegrateCosineSpaced(weight, 0, rho - u);
    if (u > 0)
        area += IntegrateCosineSpaced([&](double c) { return weight(c) * arc(c); }, std::abs(u - rho), u + rho);
    return area / (Pi * rho * rho);
}

} // namespace render
