#include "binarylens.h"

#include "binaryframe.h"
#include "constants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace lens {
namespace binary {
namespace {

constexpr double Epsilon = std::numeric_limits<double>::epsilon();

// A root is given up on after this many sweeps; converging ones take a
// handful, a warm start two or three.
constexpr int MaxSweeps = 100;

// Polynomials of degree < 6 as coefficient arrays, lowest first.
struct Poly {
    int degree = 0;
    Complex c[6];
};

Poly Product(const Poly &a, const Poly &b)
{
    Poly p;
    p.degree = a.degree + b.degree;
    for (int i = 0; i <= a.degree; ++i)
        for (int j = 0; j <= b.degree; ++j)
            p.c[i + j] = p.c[i + j] + a.c[i] * b.c[j];
    return p;
}

Poly Sum(const Poly &a, const Poly &b)
{
    Poly p;
    p.degree = std::max(a.degree, b.degree);
    for (int i = 0; i <= p.degree; ++i)
        p.c[i] = (i <= a.degree ? a.c[i] : Complex{}) + (i <= b.degree ? b.c[i] : Complex{});
    return p;
}

Poly Scaled(Complex k, const Poly &a)
{
    Poly p = a;
    for (int i = 0; i <= p.degree; ++i)
        p.c[i] = k * a.c[i];
    return p;
}

Poly Linear(Complex root)
{
    Poly p;
    p.degree = 1;
    p.c[0] = -root;
    p.c[1] = {1, 0};
    return p;
}

// With zeta-bar = w, the conjugated lens equation gives
// z-bar = w + m1 / (z - z1) + m2 / (z - z2) = N / D, D = (z - z1)(z - z2);
// put into the lens equation and cleared of fractions:
//   (z - zeta) N1 N2 - D (m1 N2 + m2 N1) = 0, N_i = N - z_i D.
// Here in y = z - z2, around the companion: its images huddle close to it
// when it is light, and only small coefficients tell them apart.
Poly ImagePolynomial(const Frame &f, Complex zeta)
{
    const double z1 = f.z1 - f.z2;
    const Complex shifted = zeta - Complex{f.z2, 0};
    const Poly a = Linear({z1, 0}), b = Linear({});
    const Poly d = Product(a, b);
    const Poly rest = Sum(Scaled({f.m1, 0}, b), Scaled({f.m2, 0}, a));
    const Complex w = Conj(shifted);
    const Poly n1 = Sum(Scaled(w - Complex{z1, 0}, d), rest);
    const Poly n2 = Sum(Scaled(w, d), rest);
    const Poly lhs = Product(Linear(shifted), Product(n1, n2));
    const Poly rhs = Product(d, Sum(Scaled({f.m1, 0}, n2), Scaled({f.m2, 0}, n1)));
    return Sum(lhs, Scaled({-1, 0}, rhs));
}

// Value and derivative by Horner's rule, and a bound on the rounding error
// of the value (from the coefficients' magnitudes): below it the root
// cannot be told any better.
void Evaluate(const Complex *c, const double *magnitudes, int degree, Complex z, Complex &p, Complex &dp, double &bound)
{
    p = c[degree];
    dp = {};
    double magnitude = magnitudes[degree];
    const double r = Abs(z);
    for (int k = degree - 1; k >= 0; --k) {
        dp = dp * z + p;
        p = p * z + c[k];
        magnitude = magnitude * r + magnitudes[k];
    }
    bound = 4 * degree * Epsilon * magnitude;
}

// On a circle around the roots' centroid, of the radius the coefficients
// allow, turned off the symmetric positions.
void ColdStart(const Complex *c, int degree, Complex *roots)
{
    const Complex centre = c[degree - 1] / ((-double(degree)) * c[degree]);
    double radius = 0;
    for (int k = 1; k <= degree; ++k)
        radius = std::max(radius, std::pow(Abs(c[degree - k] / c[degree]), 1.0 / k));
    radius = std::max(radius, 1e-3);
    for (int k = 0; k < degree; ++k)
        roots[k] = centre + radius * Polar(2 * Pi * k / degree + 0.4);
}

} // namespace

int PolynomialRoots(const Complex *c, int degree, Complex *roots, bool warm)
{
    double magnitudes[MaxImages + 1], largest = 0;
    for (int k = 0; k <= degree; ++k) {
        magnitudes[k] = Abs(c[k]);
        largest = std::max(largest, magnitudes[k]);
    }
    if (!(largest > 0) || !std::isfinite(largest))
        return 0;
    const int full = degree;
    while (degree > 0 && magnitudes[degree] <= 1e-14 * largest)
        --degree;
    if (degree == 0)
        return 0;
    if (!warm || degree != full)
        ColdStart(c, degree, roots);

    bool done[MaxImages] = {};
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        bool all = true;
        for (int k = 0; k < degree; ++k) {
            if (done[k])
                continue;
            Complex p, dp;
            double bound;
            Evaluate(c, magnitudes, degree, roots[k], p, dp, bound);
            if (Norm(p) <= bound * bound) {
                done[k] = true;
                continue;
            }
            all = false;
            const Complex ratio = p / dp;
            Complex repulsion;
            for (int j = 0; j < degree; ++j)
                if (j != k)
                    repulsion = repulsion + Complex{1, 0} / (roots[k] - roots[j]);
            const Complex step = ratio / (Complex{1, 0} - ratio * repulsion);
            if (!std::isfinite(step.re) || !std::isfinite(step.im)) {
                done[k] = true;
                continue;
            }
            roots[k] = roots[k] - step;
            // The iteration converges cubically: after a step this small
            // the root is as good as it gets, and the images are polished
            // on the lens equation anyway.
            if (Abs(step) <= 1e-9 * (1 + Abs(roots[k])))
                done[k] = true;
        }
        if (all)
            break;
    }
    return degree;
}

Frame::Frame(const BinaryLens &lens)
{
    const double q = lens.massRatio, s = lens.separation;
    m1 = 1 / (1 + q);
    m2 = q / (1 + q);
    z1 = -m2 * s;
    z2 = m1 * s;
    // Exact for the right angles, so that a lens along an axis stays on it.
    const double turns = lens.angle / 90;
    if (turns == std::floor(turns) && std::abs(turns) < 1e9) {
        const long long quarter = ((long long)turns % 4 + 4) % 4;
        const double c[4] = {1, 0, -1, 0};
        cosA = c[quarter];
        sinA = c[(quarter + 3) % 4];
    } else {
        const double radians = lens.angle * Pi / 180;
        cosA = std::cos(radians);
        sinA = std::sin(radians);
    }
}

void Frame::map(Complex z, Complex &source, Complex &shear) const
{
    const Complex inverse1 = 1 / (z - Complex{z1, 0});
    source = z - m1 * Conj(inverse1);
    shear = m1 * (inverse1 * inverse1);
    if (m2 > 0) {
        const Complex inverse2 = 1 / (z - Complex{z2, 0});
        source = source - m2 * Conj(inverse2);
        shear = shear + m2 * (inverse2 * inverse2);
    }
}

Complex Frame::source(Complex z) const
{
    Complex source, shear;
    map(z, source, shear);
    return source;
}

Complex Frame::shear(Complex z) const
{
    Complex source, shear;
    map(z, source, shear);
    return shear;
}

namespace {

Image MakeImage(const Frame &f, Complex z)
{
    Image image;
    image.z = z;
    image.shear = f.shear(z);
    image.jacobian = 1 - Norm(image.shear);
    return image;
}

void LoneLensImages(const Frame &f, Complex zeta, ImageSet &set)
{
    set.count = 0;
    set.rootCount = 0;
    const Complex u = zeta - Complex{f.z1, 0};
    const double r2 = Norm(u);
    if (!(r2 > 0))
        return;
    const double root = std::sqrt(1 + 4 / r2);
    // The inner image without the cancellation of (1 - root) / 2.
    const double outer = (1 + root) / 2, inner = -2 / (r2 * (1 + root));
    set.images[set.count++] = MakeImage(f, Complex{f.z1, 0} + outer * u);
    set.images[set.count++] = MakeImage(f, Complex{f.z1, 0} + inner * u);
}

// A root polished on the lens equation, with its residual in units of what
// an image may miss by: a part in 1e10 of the equation's scale, or the
// rounding of z itself magnified by the lens next to a mass.
struct Candidate {
    Image image;
    double miss = 0;
};

// Newton's method on the lens equation itself: with f = zeta(z) - zeta,
// the step solves dz + conj(E) conj(dz) = -f. Near a true image each step
// squares the residual; one that does not halve it marks a false root.
Candidate Polish(const Frame &f, Complex zeta, Complex z)
{
    Complex source, e;
    f.map(z, source, e);
    double residual = Abs(source - zeta);
    Complex bestE = e;
    for (int step = 0; step < 8 && residual > Epsilon * (1 + Abs(zeta)); ++step) {
        const Complex r = source - zeta;
        const Complex next = z + (Conj(e) * Conj(r) - r) / (1 - Norm(e));
        f.map(next, source, e);
        const double nextResidual = Abs(source - zeta);
        if (!(nextResidual < residual))
            break;
        const bool slow = nextResidual > residual / 2;
        z = next;
        residual = nextResidual;
        bestE = e;
        if (slow)
            break;
    }
    constexpr double Relative = 1e-10;
    const double tolerance = Relative * (1 + Abs(zeta)) + 100 * Epsilon * (1 + Abs(z)) * (1 + Abs(bestE));
    Candidate c;
    c.image.z = z;
    c.image.shear = bestE;
    c.image.jacobian = 1 - Norm(bestE);
    c.miss = residual / tolerance;
    // A root on a mass itself (the polynomial has one there when the source
    // is on that mass) meets the rounding allowance above, but no image
    // lies that close for any source within reach of double precision.
    const double onMass = 64 * Epsilon * (1 + std::abs(f.z1) + std::abs(f.z2));
    if (Abs(z - Complex{f.z1, 0}) < onMass || (f.m2 > 0 && Abs(z - Complex{f.z2, 0}) < onMass))
        c.miss = std::numeric_limits<double>::infinity();
    return c;
}

// From candidates sorted by miss: the best `count` with the parities a
// binary lens's images have, (count + 1) / 2 - 1 positive and the rest
// negative; fewer if there are not enough.
int ChooseByParity(const Candidate *sorted, int n, int count, Image *chosen)
{
    int positive = (count + 1) / 2 - 1, negative = count - positive, taken = 0;
    for (int k = 0; k < n; ++k) {
        int &left = sorted[k].image.jacobian > 0 ? positive : negative;
        if (left > 0) {
            --left;
            chosen[taken++] = sorted[k].image;
        }
    }
    return taken;
}

// The polynomial's roots polished on the lens equation, one candidate per
// point, sorted by miss. Returns how many.
int PolishedCandidates(const Frame &f, Complex zeta, const ImageSet &set, Candidate *candidates)
{
    const Complex origin{f.z2, 0};
    int n = 0;
    for (int k = 0; k < set.rootCount; ++k) {
        const Complex z = set.roots[k] + origin;
        if (!std::isfinite(z.re) || !std::isfinite(z.im))
            continue;
        const Candidate polished = Polish(f, zeta, z);
        // A false root can be polished onto a true image found already.
        bool duplicate = false;
        for (int j = 0; j < n; ++j) {
            if (Abs(candidates[j].image.z - polished.image.z) <= 1e-9 * (1 + Abs(polished.image.z))) {
                duplicate = true;
                if (polished.miss < candidates[j].miss)
                    candidates[j] = polished;
            }
        }
        if (!duplicate)
            candidates[n++] = polished;
    }
    for (int k = 1; k < n; ++k)
        for (int j = k; j > 0 && candidates[j].miss < candidates[j - 1].miss; --j)
            std::swap(candidates[j], candidates[j - 1]);
    return n;
}

} // namespace

void SolveImages(const Frame &f, Complex zeta, ImageSet &set, bool warm)
{
    if (f.lone()) {
        LoneLensImages(f, zeta, set);
        return;
    }
    const Poly p = ImagePolynomial(f, zeta);
    set.rootCount = PolynomialRoots(p.c, p.degree, set.roots, warm && set.rootCount == p.degree);
    Candidate candidates[MaxImages];
    const int n = PolishedCandidates(f, zeta, set, candidates);

    int accepted = 0, positive = 0;
    while (accepted < n && candidates[accepted].miss < 1) {
        positive += candidates[accepted].image.jacobian > 0;
        ++accepted;
    }
    if ((accepted == 3 || accepted == 5) && positive == (accepted + 1) / 2 - 1) {
        set.count = accepted;
        for (int k = 0; k < accepted; ++k)
            set.images[k] = candidates[k].image;
        return;
    }
    // Right on a caustic the two merging images may miss the strict test;
    // five when the fifth nearly passes, else three.
    constexpr double NearlyPasses = 100;
    set.count = 0;
    if (n >= 5 && candidates[4].miss < NearlyPasses)
        set.count = ChooseByParity(candidates, n, 5, set.images);
    if (set.count != 5)
        set.count = ChooseByParity(candidates, n, 3, set.images);
}

} // namespace binary

using binary::Complex;
using binary::Frame;

BinaryParameter InvalidBinaryParameter(const BinaryLens &lens)
{
    const double q = lens.massRatio;
    if (!(q == 0 || (q >= MinBinaryMassRatio && q <= MaxBinaryMassRatio)))
        return BinaryParameter::MassRatio;
    if (!(lens.separation >= MinBinarySeparation && lens.separation <= MaxBinarySeparation))
        return BinaryParameter::Separation;
    if (!(lens.angle >= 0 && lens.angle <= MaxBinaryAngle))
        return BinaryParameter::Angle;
    return BinaryParameter::None;
}

bool IsComputable(const BinaryLens &lens)
{
    return std::isfinite(lens.massRatio) && lens.massRatio >= 0 && std::isfinite(lens.separation)
        && lens.separation > 0 && std::isfinite(lens.angle);
}

BinaryMasses MassesOf(const BinaryLens &lens)
{
    const Frame f(lens);
    BinaryMasses masses;
    masses.host = f.toSky({f.z1, 0});
    masses.companion = f.toSky({f.z2, 0});
    masses.hostMass = f.m1;
    masses.companionMass = f.m2;
    return masses;
}

SkyPoint BinarySource(const BinaryLens &lens, SkyPoint image)
{
    const Frame f(lens);
    return f.toSky(f.source(f.fromSky(image)));
}

double BinaryJacobian(const BinaryLens &lens, SkyPoint image)
{
    const Frame f(lens);
    return 1 - binary::Norm(f.shear(f.fromSky(image)));
}

std::vector<BinaryImage> BinaryImages(const BinaryLens &lens, SkyPoint source)
{
    if (!IsComputable(lens))
        return {};
    const Frame f(lens);
    binary::ImageSet set;
    binary::SolveImages(f, f.fromSky(source), set, false);
    std::vector<BinaryImage> images;
    for (int k = 0; k < set.count; ++k)
        images.push_back({f.toSky(set.images[k].z), set.images[k].jacobian});
    return images;
}

double BinaryPointMagnification(const BinaryLens &lens, SkyPoint source)
{
    if (!IsComputable(lens))
        return std::numeric_limits<double>::quiet_NaN();
    const Frame f(lens);
    binary::ImageSet set;
    binary::SolveImages(f, f.fromSky(source), set, false);
    if (set.count == 0)
        return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (int k = 0; k < set.count; ++k)
        sum += 1 / std::abs(set.images[k].jacobian);
    return sum;
}

} // namespace lens
