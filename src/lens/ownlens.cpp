#include "ownlens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lens {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

bool IsLens(const LensGeometry &g)
{
    const auto positive = [](double value) { return value > 0 && value < Infinity; };
    return positive(g.lensDistance) && positive(g.sourceDistance - g.lensDistance) && positive(g.sourceDistance)
        && positive(g.strength) && positive(g.rayAngleDivisor);
}

// On the outer branch beta(r) = s reads alpha - theta = arctan((xi - s) /
// (Ds - Dl)), both sides within (-pi/2, pi/2). Their difference falls
// strictly, from +infinity at the lens to -pi far out, so it has exactly
// one root, and no wrap of the tangent can pass for it.
struct Mismatch {
    double value, slope;
};

Mismatch MismatchAt(double r, double s, const LensGeometry &g)
{
    const LensRay ray = RayThroughLens(r, g);
    const double gap = g.sourceDistance - g.lensDistance;
    const double x = r / g.rayAngleDivisor, q = (ray.impactParameter - s) / gap;
    const double slope = -ray.deflectionAngle / r - 1 / (g.rayAngleDivisor * (1 + x * x))
        - g.lensDistance / (g.rayAngleDivisor * gap * (1 + q * q));
    return {ray.deflectionAngle - ray.rayAngle - std::atan(q), slope};
}

// Newton's steps inside a shrinking bracket, halving it when a step would
// leave it. Doubling out to the largest double and halving back down to
// rounding takes some 2100 steps: the bound only turns a fault into NaN.
constexpr int MaxInversionSteps = 2200;
constexpr double InversionTolerance = 4e-15;

// The textbook lens's image radius, where Newton's iteration starts.
double SmallAngleImageRadius(double s, const LensGeometry &g)
{
    const double einstein2 = g.strength * g.rayAngleDivisor * (g.sourceDistance - g.lensDistance) / g.lensDistance;
    const double root = std::hypot(s, 2 * std::sqrt(einstein2));
    return s >= 0 ? (s + root) / 2 : 2 * einstein2 / (root - s);
}

double ImageRadius(double s, const LensGeometry &g)
{
    // alpha >= pi up to here, so the mismatch is positive.
    double lo = g.strength * g.rayAngleDivisor / (g.lensDistance * Pi);
    double hi = Infinity;
    const double guess = SmallAngleImageRadius(s, g);
    double r = guess > lo ? guess : 2 * lo;
    for (int step = 0; step < MaxInversionSteps; ++step) {
        const Mismatch m = MismatchAt(r, s, g);
        if (std::isnan(m.value))
            return NaN;
        if (m.value == 0)
            return r;
        (m.value > 0 ? lo : hi) = r;
        const double next = r - m.value / m.slope;
        // Far out rounding in the mismatch may keep Newton's steps from
        // settling; the bracket then closes in on the root.
        if (std::abs(next - r) <= InversionTolerance * r || hi - lo <= InversionTolerance * lo)
            return next > lo && next < hi ? next : r;
        r = next > lo && next < hi ? next : hi == Infinity ? 2 * r : lo + (hi - lo) / 2;
    }
    return NaN;
}

// Half the difference of the squared image radii of a source point s
// pixels from the lens: the near image at r(s), the far one at r(-s).
double SweptArea(double s, const LensGeometry &g)
{
    const double nearSide = ImageRadius(s, g), farSide = ImageRadius(-s, g);
    return (nearSide - farSide) * (nearSide + farSide) / 2;
}

// Gauss-Kronrod quadrature, 15 points, with the embedded 7-point Gauss rule
// as the error estimate.
constexpr double KronrodNodes[8] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851, 0.864864423359769072789712788640926,
    0.741531185599394439863864773280788, 0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr double KronrodWeights[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204, 0.104790010322250183839876322541518,
    0.140653259715525918745189590510238, 0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
// For the Kronrod nodes 1, 3, 5 and 7.
constexpr double GaussWeights[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                                    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

struct Panel {
    double a, b;
    double integral, error, magnitude;
};

template <typename F>
Panel Kronrod(const F &f, double a, double b)
{
    const double centre = (a + b) / 2, half = (b - a) / 2;
    double kronrod = 0, gauss = 0, magnitude = 0;
    for (int k = 0; k < 8; ++k) {
        const double left = f(centre - half * KronrodNodes[k]);
        const double right = k == 7 ? 0 : f(centre + half * KronrodNodes[k]);
        kronrod += KronrodWeights[k] * (left + right);
        magnitude += KronrodWeights[k] * (std::abs(left) + std::abs(right));
        if (k % 2 == 1)
            gauss += GaussWeights[k / 2] * (left + right);
    }
    return {a, b, kronrod * half, std::abs(kronrod - gauss) * half, magnitude * half};
}

// The panel with the largest error is halved until the errors add up to
// less than the tolerance. Errors are weighed globally, not panel by
// panel: with the lens next to the rim, half a turn of dphi happens within
// |d - R| / R radians of tau = pi, where rounding in r(s) - r(-s) leaves
// the integrand noisy. That noise spoils any narrow panel's error estimate,
// but adds up to nothing worth refining for. The tolerance is relative to
// the integral of |f|: with the star far off, dphi nearly cancels around
// the rim and the integral is a small difference of large parts.
constexpr double IntegrationTolerance = 1e-11;
// Bounds on the work, never reached in the model's range: the panels kept,
// and a width [radians] below which halving gains nothing over rounding.
constexpr int MaxPanels = 2000;
constexpr double MinPanelWidth = 1e-12;

template <typename F>
double Integrate(const F &f, double a, double b)
{
    const auto smallerError = [](const Panel &p, const Panel &q) { return p.error < q.error; };
    std::vector<Panel> panels{Kronrod(f, a, b)};
    const double tolerance = IntegrationTolerance * panels.front().magnitude;
    double error = panels.front().error;
    while (error > tolerance && int(panels.size()) < MaxPanels) {
        std::pop_heap(panels.begin(), panels.end(), smallerError);
        const Panel worst = panels.back();
        if (worst.b - worst.a < MinPanelWidth)
            break;
        const double m = (worst.a + worst.b) / 2;
        panels.back() = Kronrod(f, worst.a, m);
        std::push_heap(panels.begin(), panels.end(), smallerError);
        panels.push_back(Kronrod(f, m, worst.b));
        std::push_heap(panels.begin(), panels.end(), smallerError);
        error = 0;
        for (const Panel &p : panels)
            error += p.error;
    }
    double integral = 0;
    for (const Panel &p : panels)
        integral += p.integral;
    return integral;
}

} // namespace

double OwnLensSourceRadius(double r, const LensGeometry &g)
{
    return RayThroughLens(r, g).sourceRadius;
}

double OwnLensImageRadius(double s, const LensGeometry &g)
{
    if (!IsLens(g) || !std::isfinite(s))
        return NaN;
    return ImageRadius(s, g);
}

// The images' area is the integral over the polar angle phi around the lens
// of half the squared outer radius minus half the squared inner one. Walked
// along the star's rim (angle tau around the star's centre, s and phi its
// distance and direction from the lens), that is the integral of
// SweptArea(s) dphi: the rim bounds the near image at r(s) and the far one
// at r(-s), whether the lens stands inside the disc or outside it. With the
// lens at (0, 0) and the star's centre at (d, 0),
//   dphi/dtau = R (R + d cos tau) / s^2,  s^2 = (d - R)^2 + 4 d R cos^2(tau/2),
// the second form free of cancellation near the rim, and the rim's upper
// half gives half the integral.
double OwnLensAmplification(double offset, const LensGeometry &g)
{
    if (!IsLens(g) || !(offset >= 0 && offset <= OwnLensMaxOffset))
        return NaN;
    const double d = offset, R = StarDiscRadius;
    const auto integrand = [&](double tau) {
        const double half = std::cos(tau / 2);
        const double s2 = (d - R) * (d - R) + 4 * d * R * half * half;
        // The lens on the rim: the swept area vanishes there as s does.
        if (s2 == 0)
            return 0.0;
        return SweptArea(std::sqrt(s2), g) * (R + d * std::cos(tau)) / s2;
    };
    return 2 / (Pi * R) * Integrate(integrand, 0, Pi);
}

} // namespace lens
