#include "amplification.h"

#include "constants.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>

namespace lens {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

bool IsFiniteNonNegative(double value)
{
    return value >= 0 && value < Infinity;
}

// Carlson's symmetric elliptic integrals by duplication. The complete
// integrals are taken from them rather than from std::comp_ellint_*, which
// want the modulus k: next to the star's rim 1 - k^2 is tiny and would be
// lost in rounding k.
//
// Each duplication step quarters the spread of the arguments around their
// mean; a spread below Converged leaves the closing series exact to rounding.
// The arguments formed here, even with u and rho adjacent doubles, converge
// within a dozen steps: the bound only turns a fault into NaN, not a hang.
constexpr double Converged = 1e-3;
constexpr int MaxDuplications = 64;

double Spread(std::initializer_list<double> deviations)
{
    double spread = 0;
    for (double d : deviations)
        spread = std::max(spread, std::abs(d));
    return spread;
}

double CarlsonRC(double x, double y)
{
    for (int step = 0; step < MaxDuplications; ++step) {
        const double mean = (x + 2 * y) / 3;
        const double s = (y - mean) / mean;
        if (std::abs(s) < Converged)
            return (1 + s * s * (3.0 / 10 + s * (1.0 / 7 + s * (3.0 / 8 + s * 9.0 / 22)))) / std::sqrt(mean);
        const double lambda = 2 * std::sqrt(x) * std::sqrt(y) + y;
        x = (x + lambda) / 4;
        y = (y + lambda) / 4;
    }
    return NaN;
}

double CarlsonRF(double x, double y, double z)
{
    for (int step = 0; step < MaxDuplications; ++step) {
        const double mean = (x + y + z) / 3;
        const double dx = 1 - x / mean, dy = 1 - y / mean, dz = 1 - z / mean;
        if (Spread({dx, dy, dz}) < Converged) {
            const double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
            return (1 + (e2 / 24 - 0.1 - 3 * e3 / 44) * e2 + e3 / 14) / std::sqrt(mean);
        }
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * sy + sx * sz + sy * sz;
        x = (x + lambda) / 4;
        y = (y + lambda) / 4;
        z = (z + lambda) / 4;
    }
    return NaN;
}

double CarlsonRD(double x, double y, double z)
{
    double sum = 0, factor = 1;
    for (int step = 0; step < MaxDuplications; ++step) {
        const double mean = (x + y + 3 * z) / 5;
        const double dx = 1 - x / mean, dy = 1 - y / mean, dz = 1 - z / mean;
        if (Spread({dx, dy, dz}) < Converged) {
            const double ea = dx * dy, eb = dz * dz, ec = ea - eb, ed = ea - 6 * eb, ee = ed + 2 * ec;
            const double series = 1 + ed * (-3.0 / 14 + 9.0 / 88 * ed - 9.0 / 52 * dz * ee)
                + dz * (ee / 6 + dz * (-9.0 / 22 * ec + dz * 3.0 / 26 * ea));
            return 3 * sum + factor * series / (mean * std::sqrt(mean));
        }
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * (sy + sz) + sy * sz;
        sum += factor / (sz * (z + lambda));
        factor /= 4;
        x = (x + lambda) / 4;
        y = (y + lambda) / 4;
        z = (z + lambda) / 4;
    }
    return NaN;
}

double CarlsonRJ(double x, double y, double z, double p)
{
    double sum = 0, factor = 1;
    for (int step = 0; step < MaxDuplications; ++step) {
        const double mean = (x + y + z + 2 * p) / 5;
        const double dx = 1 - x / mean, dy = 1 - y / mean, dz = 1 - z / mean, dp = 1 - p / mean;
        if (Spread({dx, dy, dz, dp}) < Converged) {
            const double ea = dx * (dy + dz) + dy * dz, eb = dx * dy * dz, ec = dp * dp;
            const double ed = ea - 3 * ec, ee = eb + 2 * dp * (ea - ec);
            const double series = 1 + ed * (-3.0 / 14 + 9.0 / 88 * ed - 9.0 / 52 * ee)
                + eb * (1.0 / 6 + dp * (-6.0 / 22 + dp * 3.0 / 26)) + dp * ea * (1.0 / 3 - dp * 3.0 / 22)
                - dp * ec / 3;
            return 3 * sum + factor * series / (mean * std::sqrt(mean));
        }
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * (sy + sz) + sy * sz;
        const double alpha = p * (sx + sy + sz) + sx * sy * sz;
        const double beta = std::sqrt(p) * (p + lambda);
        sum += factor * CarlsonRC(alpha * alpha, beta * beta);
        factor /= 4;
        x = (x + lambda) / 4;
        y = (y + lambda) / 4;
        z = (z + lambda) / 4;
        p = (p + lambda) / 4;
    }
    return NaN;
}

// The image area of the disc by Green's theorem along its rim reduces to
// complete integrals with n = 4 u rho / (u + rho)^2. The differences that
// vanish at the rim, 1 - n and 1 - k^2, are formed without cancellation, and
// every term is divided by rho^2 before it could overflow.
double ClosedForm(double u, double rho)
{
    const double s = u + rho, d = u - rho;
    const double ds = d / s, n = 4 * (u / s) * (rho / s);
    const double rootD = std::hypot(2.0, d), rootS = std::hypot(2.0, s);
    const double kc2 = ds * ds * (rootS / rootD) * (rootS / rootD);
    const double k2 = n * (2 / rootD) * (2 / rootD);
    const double K = CarlsonRF(0, kc2, 1);
    const double E = K - k2 / 3 * CarlsonRD(0, kc2, 1);
    const double Pi3 = K + n / 3 * CarlsonRJ(0, kc2, 1, ds * ds);
    const double sr = s / rho, dr = d / rho;
    const double termE = sr * (rootD / rho) * E;
    const double termK = dr * (8 / (rho * rootD) + sr * (d / rootD)) * K;
    const double termPi = 4 * (1 / rho + rho) * ds * dr / rootD * Pi3;
    return (termE - termK + termPi) / (2 * Pi);
}

// lap^k A / (4^k k! (k+1)!) = Scale * P(x) / (x^(k+1/2) (x + 4)^(2k+1/2))
// with x = u^2 and P of degree 2k - 1, highest power first; for a function
// of x alone the Laplacian is 4 d/dx (x d/dx). Each term is about
// (rho/u)^2 times the one before, so from u = 10 rho on the six kept leave
// out less than 1e-16 relative.
struct SeriesTerm {
    double scale;
    int degree;
    double p[12];
};

constexpr SeriesTerm SeriesTerms[] = {
    {4, 1, {1, 1}},
    {2, 3, {3, 6, 14, 12}},
    {4, 5, {2, 2, 22, 57, 82, 50}},
    {2, 7, {5, -10, 105, 370, 1072, 1968, 2090, 980}},
    {4, 9, {3, -21, 140, 378, 1806, 5530, 11760, 16560, 13916, 5292}},
    {2, 11, {7, -98, 770, 700, 9170, 38164, 121844, 286120, 481100, 549080, 381528, 121968}},
};

// The disc's mean as the point source plus rho^2k/(4^k k! (k+1)!) lap^k A,
// each term written in q = (rho/u)^2, r = x/(x + 4) and w = 1/(x + 4) so that
// nothing overflows up to u = DBL_MAX: the term is
// Scale q^k (sum_j p_j r^(degree-j) w^j) w^(3/2) / u. Every term is positive.
double FarSeries(double u, double rho)
{
    const double x = u * u;
    const double q = (rho / u) * (rho / u);
    const double w = 1 / (x + 4);
    const double r = x <= 4 ? x * w : 1 / (1 + 4 / x);
    const double common = w * std::sqrt(w) / u;
    double corrections = 0, qk = 1;
    for (const SeriesTerm &term : SeriesTerms) {
        qk *= q;
        double polynomial = term.p[0], wj = 1;
        for (int j = 1; j <= term.degree; ++j) {
            wj *= w;
            polynomial = polynomial * r + term.p[j] * wj;
        }
        corrections += term.scale * qk * polynomial;
    }
    return PointSourceAmplification(u) + corrections * common;
}

// The rim, u = rho: 2 / (pi rho^2) (rho + (1 + rho^2) arctan rho).
double OnTheRim(double rho)
{
    const double arctan = std::atan(rho);
    return 2 / Pi * (1 / rho + arctan / rho / rho + arctan);
}

// Adaptive Simpson with Richardson's correction. A NaN difference ends the
// refinement at once instead of splitting down to the full depth.
double Simpson(const std::function<double(double)> &f, double a, double b, double fa, double fm, double fb,
               double whole, double tolerance, int depth)
{
    const double m = (a + b) / 2, lm = (a + m) / 2, rm = (m + b) / 2;
    const double flm = f(lm), frm = f(rm);
    const double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
    const double delta = left + right - whole;
    if (depth <= 0 || !(std::abs(delta) > 15 * tolerance))
        return left + right + delta / 15;
    return Simpson(f, a, m, fa, flm, fm, left, tolerance / 2, depth - 1)
        + Simpson(f, m, b, fm, frm, fb, right, tolerance / 2, depth - 1);
}

// To about twelve significant digits, which rounding leaves attainable.
constexpr double IntegrationTolerance = 1e-12;
constexpr int MaxBisections = 30;

double Integrate(const std::function<double(double)> &f, double a, double b)
{
    const double fa = f(a), fm = f((a + b) / 2), fb = f(b);
    const double whole = (b - a) / 6 * (fa + 4 * fm + fb);
    return Simpson(f, a, b, fa, fm, fb, whole, IntegrationTolerance * std::abs(whole), MaxBisections);
}

// Over c in [a, a + width] with c - a = width sin^2(t/2), which smooths the
// square-root behaviour at both ends; f gets c and its distances from both
// ends, free of cancellation. The width is passed rather than formed from
// the ends: far from the lens their difference would lose the disc's size
// to rounding.
double IntegrateCosineSpaced(const std::function<double(double, double, double)> &f, double a, double width)
{
    return Integrate(
        [&](double t) {
            const double sine = std::sin(t / 2), cosine = std::cos(t / 2);
            const double fromA = width * sine * sine, toEnd = width * cosine * cosine;
            return f(a + fromA, fromA, toEnd) * width * sine * cosine;
        },
        0, Pi);
}

// c A(c), finite at the lens.
double RingWeight(double c)
{
    return c == 0 ? 1 : c * PointSourceAmplification(c);
}

} // namespace

double LensStarDistance(int offsetX, int offsetY)
{
    return std::hypot(double(offsetX), double(offsetY)) / EinsteinRadius;
}

// Past u = 1 in w = 1/u: A = 1 + 4 w^4 / (S (1 + 2 w^2 + S)) with
// S = sqrt(1 + 4 w^2), which neither overflows nor rounds below 1.
double PointSourceAmplification(double u)
{
    if (u == Infinity)
        return 1;
    if (!IsFiniteNonNegative(u))
        return NaN;
    if (u <= 1)
        return (u * u + 2) / (u * std::sqrt(u * u + 4));
    const double w2 = (1 / u) * (1 / u);
    const double root = std::sqrt(1 + 4 * w2);
    return 1 + 4 * w2 * w2 / (root * (1 + 2 * w2 + root));
}

double FiniteSourceAmplification(double u, double rho)
{
    if (!IsFiniteNonNegative(rho) || !(u >= 0))
        return NaN;
    if (rho == 0)
        return PointSourceAmplification(u);
    if (u == 0)
        return std::hypot(1.0, 2 / rho);
    if (u == rho)
        return OnTheRim(rho);
    if (u >= SeriesFromDistanceRatio * rho)
        return FarSeries(u, rho);
    // A exceeds 1 everywhere, so its mean does; for a disc of many Einstein
    // radii the cancellation in the closed form can leave it a few ulps under.
    return std::max(1.0, ClosedForm(u, rho));
}

// Rings of radius c around the lens: those inside the disc count whole,
// the others by the arc that lies on it, 4 arctan of
// sqrt((rho^2 - (c - u)^2) / ((c + u)^2 - rho^2)) with both differences
// factored into distances from the ends of [|u - rho|, u + rho].
double FiniteSourceAmplificationByIntegration(double u, double rho)
{
    if (!IsFiniteNonNegative(rho) || !(u >= 0))
        return NaN;
    if (rho == 0 || u == Infinity)
        return PointSourceAmplification(u);
    const double low = std::abs(u - rho), high = u + rho;
    const auto arc = [&](double c, double fromLow, double toHigh) {
        if (u >= rho)
            return 4 * std::atan2(std::sqrt(toHigh) * std::sqrt(fromLow), std::sqrt(c + low) * std::sqrt(c + high));
        return 4 * std::atan2(std::sqrt(toHigh) * std::sqrt(c + low), std::sqrt(fromLow) * std::sqrt(c + high));
    };
    double mean = 0;
    if (u < rho)
        mean += 2 * IntegrateCosineSpaced([&](double c, double, double) { return RingWeight(c) / rho; }, 0, low) / rho;
    if (u > 0)
        mean += IntegrateCosineSpaced(
                    [&](double c, double fromLow, double toHigh) {
                        return RingWeight(c) / rho * arc(c, fromLow, toHigh);
                    },
                    low, 2 * std::min(u, rho))
            / (Pi * rho);
    return mean;
}

} // namespace lens
