// The lens of two point masses: its images, its finite-source
// magnification, its curves and its ray map, each against something that
// shares none of its code: published values, the lone lens's closed form,
// and rays shot through the image plane.

#include "lens/amplification.h"
#include "lens/binarycurves.h"
#include "lens/binaryfinite.h"
#include "lens/binarylens.h"
#include "lens/constants.h"
#include "lens/lightcurve.h"
#include "lens/pictures.h"
#include "lens/planet.h"
#include "lens/raymap.h"
#include "lens/trace.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace lens;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Epsilon = std::numeric_limits<double>::epsilon();
constexpr double Star = StarRadiusEinstein;
// The "small star": the 69 pixels with dx^2 + dy^2 <= 20, as a disc.
const double SmallStar = std::sqrt(69 / Pi) / EinsteinRadius;

double Distance(SkyPoint a, SkyPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The masses straight from the lens's description, not from the core.
struct Mass {
    double m, x, y;
};
void MassesFromDescription(const BinaryLens &lens, Mass masses[2])
{
    const double q = lens.massRatio, s = lens.separation, a = lens.angle * Pi / 180;
    masses[0] = {1 / (1 + q), -q * s / (1 + q) * std::cos(a), -q * s / (1 + q) * std::sin(a)};
    masses[1] = {q / (1 + q), s / (1 + q) * std::cos(a), s / (1 + q) * std::sin(a)};
}

// The area of the square [-h, h]^2 where a x + b y < c.
double SquareBelow(double a, double b, double c, double h)
{
    const double cx[4] = {-h, h, h, -h}, cy[4] = {-h, -h, h, h};
    double xs[8], ys[8];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        const double x0 = cx[k], y0 = cy[k], x1 = cx[(k + 1) % 4], y1 = cy[(k + 1) % 4];
        const double f0 = a * x0 + b * y0 - c, f1 = a * x1 + b * y1 - c;
        if (f0 < 0) {
            xs[n] = x0;
            ys[n++] = y0;
        }
        if ((f0 < 0) != (f1 < 0)) {
            const double t = f0 / (f0 - f1);
            xs[n] = x0 + t * (x1 - x0);
            ys[n++] = y0 + t * (y1 - y0);
        }
    }
    double twice = 0;
    for (int k = 0; k < n; ++k)
        twice += xs[k] * ys[(k + 1) % n] - xs[(k + 1) % n] * ys[k];
    return std::abs(twice) / 2;
}

struct RayCount {
    double magnification;
    double bound; // on its error
};

// Inverse ray shooting: the area of the image plane whose rays land in the
// disc, over the disc's. The plane is cut into a quadtree of square cells.
// Over a cell of half-diagonal d, beta strays from its value at the centre
// by at most L d, L = 1 + sum m / (distance to the mass)^2, which decides
// most cells whole; the rest are cut down to the given depth. There,
// g = |beta - centre| - radius is its linear part at the cell's centre
// within (1/2) M d^2, M = sum 2 m / distance^3 + L^2 / |beta - centre|,
// so the cell's part inside the disc lies between the square's parts on
// either side of two lines: the bound grows with the square of the cells'
// size.
RayCount ShootRays(const BinaryLens &lens, SkyPoint centre, double radius, int depth)
{
    Mass masses[2];
    MassesFromDescription(lens, masses);
    // Every image lies within this of the barycentre, as
    // |beta| >= |theta| - 1 / (|theta| - s).
    const double s = lens.separation, b = std::hypot(centre.x, centre.y) + radius;
    const double start = s + ((b - s) + std::sqrt((b - s) * (b - s) + 4)) / 2 + 0.01;
    struct Cell {
        double x, y, half;
        int level;
    };
    std::vector<Cell> cells{{0, 0, start, 0}};
    double low = 0, high = 0, estimate = 0;
    while (!cells.empty()) {
        const Cell c = cells.back();
        cells.pop_back();
        const double diagonal = c.half * std::sqrt(2.0), area = 4 * c.half * c.half;
        double bx = c.x, by = c.y, jxx = 1, jxy = 0, jyy = 1, lipschitz = 1, curvature = 0;
        for (const Mass &mass : masses) {
            if (mass.m == 0)
                continue;
            const double dx = c.x - mass.x, dy = c.y - mass.y, d2 = dx * dx + dy * dy;
            bx -= mass.m * dx / d2;
            by -= mass.m * dy / d2;
            const double shear = mass.m * (dx * dx - dy * dy) / (d2 * d2), cross = 2 * mass.m * dx * dy / (d2 * d2);
            jxx += shear;
            jyy -= shear;
            jxy += cross;
            const double nearest = std::sqrt(d2) - diagonal;
            lipschitz += nearest > 0 ? mass.m / (nearest * nearest) : HUGE_VAL;
            curvature += nearest > 0 ? 2 * mass.m / (nearest * nearest * nearest) : HUGE_VAL;
        }
        const double yx = bx - centre.x, yy = by - centre.y, dist = std::hypot(yx, yy);
        const double reach = lipschitz * diagonal;
        if (dist + reach < radius) {
            low += area;
            high += area;
            estimate += area;
            continue;
        }
        if (dist - reach > radius)
            continue;
        if (c.level < depth) {
            const double h = c.half / 2;
            for (int k = 0; k < 4; ++k)
                cells.push_back({c.x + (k & 1 ? h : -h), c.y + (k & 2 ? h : -h), h, c.level + 1});
            continue;
        }
        const double nearestSource = dist - reach;
        if (!(nearestSource > 0) || !std::isfinite(curvature)) {
            high += area;
            estimate += dist < radius ? area : 0;
            continue;
        }
        const double gx = (jxx * yx + jxy * yy) / dist, gy = (jxy * yx + jyy * yy) / dist;
        const double slack = (curvature + lipschitz * lipschitz / nearestSource) * diagonal * diagonal / 2;
        const double g0 = dist - radius;
        low += SquareBelow(gx, gy, -g0 - slack, c.half);
        high += SquareBelow(gx, gy, -g0 + slack, c.half);
        estimate += SquareBelow(gx, gy, -g0, c.half);
    }
    const double disc = Pi * radius * radius;
    return {estimate / disc, std::max(estimate - low, high - estimate) / disc};
}

double DistanceToCaustics(const BinaryCurves &curves, SkyPoint p)
{
    double nearest = HUGE_VAL;
    for (const auto &caustic : curves.caustics) {
        for (std::size_t k = 0; k < caustic.size(); ++k) {
            const SkyPoint a = caustic[k], b = caustic[(k + 1) % caustic.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
            const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
            nearest = std::min(nearest, Distance(p, {a.x + t * dx, a.y + t * dy}));
        }
    }
    return nearest;
}

// True if the circle crosses a caustic: caustic points both inside and out.
bool RimCrossesCaustic(const BinaryCurves &curves, SkyPoint centre, double radius)
{
    bool inside = false, outside = false;
    for (const auto &caustic : curves.caustics)
        for (const SkyPoint &p : caustic)
            (Distance(p, centre) < radius ? inside : outside) = true;
    return inside && outside;
}

// n / d rounded to the nearest integer, ties to even, exactly.
long long RoundRatio(long long n, long long d)
{
    long long q = n / d, r = n % d;
    if (r < 0) {
        q -= 1;
        r += d;
    }
    return 2 * r > d || (2 * r == d && q % 2 != 0) ? q + 1 : q;
}

QString Describe(const FiniteMagnification &m)
{
    return QString("%1 (error estimate %2, %3 samples)")
        .arg(m.magnification, 0, 'g', 12)
        .arg(m.error, 0, 'g', 3)
        .arg(m.samples);
}

} // namespace

Q_DECLARE_METATYPE(BinaryLens)
Q_DECLARE_METATYPE(BinaryParameter)
Q_DECLARE_METATYPE(SkyPoint)

class TestBinaryLens : public QObject {
    Q_OBJECT
private slots:
    void validation_data();
    void validation();
    void nothingForLensesBeyondReason_data();
    void nothingForLensesBeyondReason();
    void massesAlongTheAxis();
    void publishedValues();
    void imagesSatisfyTheLensEquation_data();
    void imagesSatisfyTheLensEquation();
    void pointMagnificationAgainstRays_data();
    void pointMagnificationAgainstRays();
    void finiteNearPointAwayFromCaustics_data();
    void finiteNearPointAwayFromCaustics();
    void finiteLoneLensAgainstClosedForm_data();
    void finiteLoneLensAgainstClosedForm();
    void finiteAtCausticCrossingsAgainstRays_data();
    void finiteAtCausticCrossingsAgainstRays();
    void finiteStaysBounded_data();
    void finiteStaysBounded();
    void curvesAreCriticalAndClosed_data();
    void curvesAreCriticalAndClosed();
    void magnificationDivergesAtCaustics_data();
    void magnificationDivergesAtCaustics();
    void rayMapOfLoneLens();
    void rayMapFollowsLensEquation_data();
    void rayMapFollowsLensEquation();
    void rayMapHasNoRayOnAMass();
    void tracerKeepsItsOwnMap();
};

void TestBinaryLens::validation_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addColumn<BinaryParameter>("bad");
    QTest::addRow("planet") << BinaryLens{1e-3, 1.1, 30} << BinaryParameter::None;
    QTest::addRow("lone lens") << BinaryLens{0, 1, 0} << BinaryParameter::None;
    QTest::addRow("range's corners") << BinaryLens{1e-6, 0.2, 0} << BinaryParameter::None;
    QTest::addRow("range's other corners") << BinaryLens{1, 4, 360} << BinaryParameter::None;
    QTest::addRow("q just below") << BinaryLens{0.99e-6, 1, 0} << BinaryParameter::MassRatio;
    QTest::addRow("q above 1") << BinaryLens{1.001, 1, 0} << BinaryParameter::MassRatio;
    QTest::addRow("q negative") << BinaryLens{-1e-3, 1, 0} << BinaryParameter::MassRatio;
    QTest::addRow("q NaN") << BinaryLens{NaN, 1, 0} << BinaryParameter::MassRatio;
    QTest::addRow("s too small") << BinaryLens{0.1, 0.19, 0} << BinaryParameter::Separation;
    QTest::addRow("s too large") << BinaryLens{0.1, 4.01, 0} << BinaryParameter::Separation;
    QTest::addRow("s infinite") << BinaryLens{0.1, HUGE_VAL, 0} << BinaryParameter::Separation;
    QTest::addRow("alpha negative") << BinaryLens{0.1, 1, -1} << BinaryParameter::Angle;
    QTest::addRow("alpha above 360") << BinaryLens{0.1, 1, 360.5} << BinaryParameter::Angle;
    QTest::addRow("alpha NaN") << BinaryLens{0.1, 1, NaN} << BinaryParameter::Angle;
    QTest::addRow("all bad: q first") << BinaryLens{2, 9, -5} << BinaryParameter::MassRatio;
    QTest::addRow("s and alpha bad: s first") << BinaryLens{0.5, 0, 400} << BinaryParameter::Separation;
}

void TestBinaryLens::validation()
{
    QFETCH(BinaryLens, lens);
    QFETCH(BinaryParameter, bad);
    QCOMPARE(InvalidBinaryParameter(lens), bad);
}

void TestBinaryLens::nothingForLensesBeyondReason_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addRow("no separation") << BinaryLens{0.1, 0, 0};
    QTest::addRow("negative mass") << BinaryLens{-0.5, 1, 0};
    QTest::addRow("q NaN") << BinaryLens{NaN, 1, 0};
    QTest::addRow("s infinite") << BinaryLens{0.1, HUGE_VAL, 0};
    QTest::addRow("alpha infinite") << BinaryLens{0.1, 1, HUGE_VAL};
}

// Lenses outside the range but within reason are computed (the range is
// the front ends' business); these have no images, curves or rays at all.
void TestBinaryLens::nothingForLensesBeyondReason()
{
    QFETCH(BinaryLens, lens);
    QVERIFY(!IsComputable(lens));
    QVERIFY(BinaryImages(lens, {0.1, 0.1}).empty());
    QVERIFY(std::isnan(BinaryPointMagnification(lens, {0.1, 0.1})));
    QVERIFY(BinaryCriticalCurves(lens).caustics.empty());
    QVERIFY(std::isnan(BinaryFiniteSource(lens).magnification({0.1, 0.1}, Star).magnification));
    const RayMap map(lens);
    for (int i = FirstRow; i <= LastRow; i += 7)
        for (int j = FirstColumn; j <= LastColumn; j += 7)
            QVERIFY(map.at(i, j).noRay());
    QVERIFY(IsComputable(BinaryLens{1e3, 30, -720}));
}

// The host on the far side of the barycentre from the companion, the axis
// counter-clockwise from +x with y upwards.
void TestBinaryLens::massesAlongTheAxis()
{
    const BinaryMasses masses = MassesOf(BinaryLens{0.25, 2, 90});
    QCOMPARE(masses.hostMass, 0.8);
    QCOMPARE(masses.companionMass, 0.2);
    QVERIFY(std::abs(masses.host.x) < 1e-15 && std::abs(masses.host.y + 0.4) < 1e-15);
    QVERIFY(std::abs(masses.companion.x) < 1e-15 && std::abs(masses.companion.y - 1.6) < 1e-15);
    const BinaryMasses turned = MassesOf(BinaryLens{0.25, 2, 135});
    QVERIFY(Distance(turned.companion, {-1.6 / std::sqrt(2.0), 1.6 / std::sqrt(2.0)}) < 1e-15);
}

// Published for s = 0.8, q = 0.1 and the source at (0.01, 0.01) from the
// barycentre, the lens axis along x: the point source 18.18545 with five
// images, a disc of radius 0.01 18.28338. They hold with the host at
// -q s / (1 + q) and the companion at +s / (1 + q) (mirrored, the point
// source would be 26.354); turning the lens and the source together
// changes nothing.
void TestBinaryLens::publishedValues()
{
    for (const double alpha : {0.0, 137.0}) {
        const BinaryLens lens{0.1, 0.8, alpha};
        const double a = alpha * Pi / 180;
        const SkyPoint source{0.01 * std::cos(a) - 0.01 * std::sin(a), 0.01 * std::sin(a) + 0.01 * std::cos(a)};
        QCOMPARE(int(BinaryImages(lens, source).size()), 5);
        const double point = BinaryPointMagnification(lens, source);
        QVERIFY2(std::abs(point - 18.18545) < 5e-6, qPrintable(QString::number(point, 'g', 10)));
        const FiniteMagnification disc = BinaryFiniteSource(lens).magnification(source, 0.01);
        QVERIFY2(std::abs(disc.magnification - 18.28338) < 5e-6 + disc.error, qPrintable(Describe(disc)));
        QVERIFY(disc.error < 1e-4 * disc.magnification);
    }
}

void TestBinaryLens::imagesSatisfyTheLensEquation_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addColumn<SkyPoint>("source");
    QTest::addColumn<int>("count");
    QTest::addRow("published") << BinaryLens{0.1, 0.8, 0} << SkyPoint{0.01, 0.01} << 5;
    QTest::addRow("equal masses, far") << BinaryLens{1, 1, 45} << SkyPoint{2.5, -1.5} << 3;
    QTest::addRow("equal masses, inside") << BinaryLens{1, 1, 0} << SkyPoint{0.05, 0.1} << 5;
    QTest::addRow("planet, planetary caustic") << BinaryLens{1e-3, 1.5, 0} << SkyPoint{0.8333, 0.001} << 5;
    QTest::addRow("lightest planet, near it") << BinaryLens{1e-6, 1.3, 10} << SkyPoint{0.5, 0.1} << 3;
    QTest::addRow("lightest planet, close") << BinaryLens{1e-6, 0.2, 200} << SkyPoint{-0.3, 0.2} << 3;
    QTest::addRow("wide pair") << BinaryLens{0.5, 4, 300} << SkyPoint{0.2, 0.1} << 3;
    QTest::addRow("source on the host") << BinaryLens{0.3, 1.2, 0} << SkyPoint{-0.3 * 1.2 / 1.3, 0} << 3;
    QTest::addRow("lone lens") << BinaryLens{0, 1, 0} << SkyPoint{0.3, 0.4} << 2;
}

// Each image maps onto the source to 1e-10, or, right next to a mass, to
// what the rounding of its position allows; the images' parities sum to
// -1 as they must for two masses (0 for one); the magnification is the
// images' sum.
void TestBinaryLens::imagesSatisfyTheLensEquation()
{
    QFETCH(BinaryLens, lens);
    QFETCH(SkyPoint, source);
    QFETCH(int, count);
    const std::vector<BinaryImage> images = BinaryImages(lens, source);
    QCOMPARE(int(images.size()), count);
    Mass masses[2];
    MassesFromDescription(lens, masses);
    int parity = 0;
    double sum = 0;
    for (const BinaryImage &image : images) {
        double stretch = 1;
        for (const Mass &mass : masses)
            stretch += mass.m / std::pow(Distance(image.position, {mass.x, mass.y}), 2);
        const double allowed = 1e-10 + 8 * Epsilon * (1 + std::hypot(image.position.x, image.position.y)) * stretch;
        const double miss = Distance(BinarySource(lens, image.position), source);
        QVERIFY2(miss <= allowed, qPrintable(QString("misses by %1").arg(miss)));
        QVERIFY(std::abs(image.jacobian - BinaryJacobian(lens, image.position))
                < 1e-9 * (1 + std::abs(image.jacobian)));
        parity += image.parity();
        sum += image.magnification();
    }
    QCOMPARE(parity, lens.massRatio > 0 ? -1 : 0);
    QCOMPARE(BinaryPointMagnification(lens, source), sum);
}

void TestBinaryLens::pointMagnificationAgainstRays_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addColumn<SkyPoint>("source");
    QTest::addRow("published") << BinaryLens{0.1, 0.8, 0} << SkyPoint{0.01, 0.01};
    QTest::addRow("equal masses, between the caustics") << BinaryLens{1, 2.5, 0} << SkyPoint{0.0, 0.2};
    QTest::addRow("planet, beside its caustic") << BinaryLens{1e-3, 1.2, 30} << SkyPoint{0.3, -0.4};
    QTest::addRow("lightest planet") << BinaryLens{1e-6, 1.1, 0} << SkyPoint{0.2, 0.05};
    QTest::addRow("close pair") << BinaryLens{0.5, 0.4, 70} << SkyPoint{-0.6, 0.9};
    QTest::addRow("far away") << BinaryLens{0.2, 1.5, 0} << SkyPoint{2.5, 2.0};
}

// Rays through a disc of radius 1e-4: it differs from the point source by
// about rho^2 / 8 times the magnification's Laplacian, far below 1e-6 here.
void TestBinaryLens::pointMagnificationAgainstRays()
{
    QFETCH(BinaryLens, lens);
    QFETCH(SkyPoint, source);
    const double point = BinaryPointMagnification(lens, source);
    const RayCount rays = ShootRays(lens, source, 1e-4, 27);
    QVERIFY2(rays.bound < 1e-4 * rays.magnification, qPrintable(QString::number(rays.bound)));
    QVERIFY2(
        std::abs(point - rays.magnification) <= rays.bound + 1e-6 * point,
        qPrintable(
            QString("%1 against %2 +- %3").arg(point, 0, 'g', 12).arg(rays.magnification, 0, 'g', 12).arg(rays.bound)));
}

void TestBinaryLens::finiteNearPointAwayFromCaustics_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addColumn<SkyPoint>("centre");
    QTest::addRow("published lens, outside") << BinaryLens{0.1, 0.8, 0} << SkyPoint{0.3, 0.35};
    QTest::addRow("published lens, inside") << BinaryLens{0.1, 0.8, 0} << SkyPoint{-0.15, 0.0};
    QTest::addRow("equal masses, wide") << BinaryLens{1, 2.5, 0} << SkyPoint{0.0, 0.2};
    QTest::addRow("planet") << BinaryLens{1e-3, 1.2, 30} << SkyPoint{0.3, -0.4};
    QTest::addRow("lightest planet") << BinaryLens{1e-6, 0.7, 120} << SkyPoint{0.1, 0.05};
    QTest::addRow("close pair, far") << BinaryLens{0.5, 0.4, 70} << SkyPoint{-1.6, 0.9};
}

// A tiny disc at least 0.1 from every caustic is its centre to 1e-4.
void TestBinaryLens::finiteNearPointAwayFromCaustics()
{
    QFETCH(BinaryLens, lens);
    QFETCH(SkyPoint, centre);
    QVERIFY(DistanceToCaustics(BinaryCriticalCurves(lens), centre) >= 0.1);
    const double point = BinaryPointMagnification(lens, centre);
    const FiniteMagnification disc = BinaryFiniteSource(lens).magnification(centre, 1e-3);
    QVERIFY2(std::abs(disc.magnification / point - 1) < 1e-4,
             qPrintable(Describe(disc) + " against " + QString::number(point, 'g', 12)));
    QVERIFY(disc.error < 1e-4 * disc.magnification);
}

void TestBinaryLens::finiteLoneLensAgainstClosedForm_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("rho");
    const struct {
        const char *name;
        double rho;
    } discs[] = {{"star", Star}, {"small star", SmallStar}, {"tiny disc", 1e-3}};
    for (const auto &disc : discs) {
        const double rho = disc.rho;
        const struct {
            const char *name;
            double u;
        } places[] = {{"on the lens", 0},
                      {"lens inside", 0.5 * rho},
                      {"lens just inside the rim", rho * (1 - 1e-7)},
                      {"rim a hair from the lens", rho * (1 - 3e-9)},
                      {"lens just outside the rim", rho * (1 + 1e-7)},
                      {"lens outside", 1.3 * rho},
                      {"one Einstein radius", 1},
                      {"far", 3.5}};
        for (const auto &place : places)
            QTest::addRow("%s, %s", disc.name, place.name) << place.u << rho;
    }
}

// The contour of the lone lens's images against the closed form. The rim
// passing a hair from the lens sweeps its images half round the Einstein
// ring in a moment.
void TestBinaryLens::finiteLoneLensAgainstClosedForm()
{
    QFETCH(double, u);
    QFETCH(double, rho);
    const double a = 0.5;
    const FiniteMagnification disc
        = BinaryFiniteSource(BinaryLens{0, 1, 0}).magnification({u * std::cos(a), u * std::sin(a)}, rho);
    const double exact = FiniteSourceAmplification(u, rho);
    QVERIFY2(std::abs(disc.magnification / exact - 1) < 1e-4,
             qPrintable(Describe(disc) + " against " + QString::number(exact, 'g', 12)));
    QVERIFY(disc.error < 1e-4 * disc.magnification);
}

void TestBinaryLens::finiteAtCausticCrossingsAgainstRays_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addColumn<SkyPoint>("centre");
    QTest::addColumn<double>("rho");
    QTest::addColumn<int>("depth");
    QTest::addColumn<double>("recorded");
    // Recorded: the rays' magnification at depth 21, 2.043474254 +- 1.4e-9.
    QTest::addRow("planet's caustic under the star's rim, recorded")
        << BinaryLens{1e-3, 1.2, 0} << SkyPoint{0.55, 0.1} << Star << 17 << 2.043474254;
    QTest::addRow("published lens, star over the caustic")
        << BinaryLens{0.1, 0.8, 0} << SkyPoint{0.15, 0.1} << Star << 17 << 0.0;
    QTest::addRow("published lens, small star on a fold")
        << BinaryLens{0.1, 0.8, 0} << SkyPoint{0.0, 0.16} << SmallStar << 18 << 0.0;
    QTest::addRow("equal masses, star on a cusp") << BinaryLens{1, 1, 0} << SkyPoint{0.34, 0.0} << Star << 17 << 0.0;
    QTest::addRow("equal masses, small star on a cusp")
        << BinaryLens{1, 1, 60} << SkyPoint{0.17, 0.295} << SmallStar << 18 << 0.0;
    QTest::addRow("wide pair, small star across")
        << BinaryLens{0.5, 2.2, 200} << SkyPoint{-1.06, -0.33} << SmallStar << 18 << 0.0;
    QTest::addRow("lightest planet, small star over its caustic")
        << BinaryLens{1e-6, 1.0, 0} << SkyPoint{0.05, 0.0} << SmallStar << 18 << 0.0;
    QTest::addRow("close planet, star's rim on a small caustic")
        << BinaryLens{1e-4, 0.6, 90} << SkyPoint{0.216, -1.066} << Star << 17 << 0.0;
    // Each preset's passage where the star's rim first meets a caustic (a
    // passage that meets none leaves the centre at NaN and fails).
    for (const PlanetPreset &preset : PlanetPresets()) {
        const double rho = preset.smallStar ? SmallStar : Star;
        const BinaryCurves curves = BinaryCriticalCurves(preset.lens);
        const Track track = PassageTrack(preset.scrollY);
        SkyPoint crossing{NaN, NaN};
        for (double x = track.firstX; x <= track.lastX && std::isnan(crossing.x); x += ExactCurves::ExactStep) {
            const SkyPoint centre = StarSeenFromLens(x, track.y);
            if (RimCrossesCaustic(curves, centre, rho))
                crossing = centre;
        }
        QTest::addRow("%s, first crossing", std::string(preset.nameKey).c_str())
            << preset.lens << crossing << rho << (preset.smallStar ? 18 : 17) << 0.0;
    }
}

// At caustic crossings the contour and the rays agree within the rays'
// bound and the contour's estimate; the estimate is within 1e-4.
void TestBinaryLens::finiteAtCausticCrossingsAgainstRays()
{
    QFETCH(BinaryLens, lens);
    QFETCH(SkyPoint, centre);
    QFETCH(double, rho);
    QFETCH(int, depth);
    QFETCH(double, recorded);
    QVERIFY(RimCrossesCaustic(BinaryCriticalCurves(lens), centre, rho));
    const FiniteMagnification disc = BinaryFiniteSource(lens).magnification(centre, rho);
    QVERIFY2(disc.error < 1e-4 * disc.magnification, qPrintable(Describe(disc)));
    if (recorded > 0) {
        QVERIFY2(std::abs(disc.magnification - recorded) <= 2e-9 + disc.error, qPrintable(Describe(disc)));
        const FiniteMagnification exact = BinaryFiniteSource(lens).magnification(centre, rho, 1e-9);
        QVERIFY2(std::abs(exact.magnification - recorded) <= 2e-9 + exact.error, qPrintable(Describe(exact)));
    }
    const RayCount rays = ShootRays(lens, centre, rho, depth);
    QVERIFY2(rays.bound < 1e-4 * rays.magnification, qPrintable(QString::number(rays.bound)));
    QVERIFY2(
        std::abs(disc.magnification - rays.magnification) <= rays.bound + disc.error,
        qPrintable(Describe(disc) + QString(" against %1 +- %2").arg(rays.magnification, 0, 'g', 12).arg(rays.bound)));
}

void TestBinaryLens::finiteStaysBounded_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addColumn<SkyPoint>("centre");
    QTest::addColumn<double>("rho");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    const BinaryLens planet{1e-3, 1.2, 0};
    QTest::addRow("huge disc") << planet << SkyPoint{0, 0} << 1e4 << 1.0 - 1e-6 << 1.0 + 1e-6;
    QTest::addRow("far away") << planet << SkyPoint{1e4, -1e4} << Star << 1.0 - 1e-6 << 1.0 + 1e-6;
    QTest::addRow("centred on the host") << planet << MassesOf(planet).host << Star << 1.0 << 100.0;
    QTest::addRow("centred on the planet") << planet << MassesOf(planet).companion << SmallStar << 1.0 << 100.0;
    QTest::addRow("rim through the planet")
        << planet << SkyPoint{MassesOf(planet).companion.x + SmallStar, 0} << SmallStar << 1.0 << 100.0;
    QTest::addRow("rim exactly through the lone lens")
        << BinaryLens{0, 1, 0} << SkyPoint{Star, 0} << Star << 6.8 << 6.9;
    QTest::addRow("below the smallest disc") << planet << SkyPoint{0.3, 0.2} << 1e-12 << 1.0 << 100.0;
    QTest::addRow("point source") << planet << SkyPoint{0.3, 0.2} << 0.0 << 1.0 << 100.0;
    QTest::addRow("NaN centre") << planet << SkyPoint{NaN, 0} << Star << NaN << NaN;
    QTest::addRow("negative radius") << planet << SkyPoint{0, 0} << -1.0 << NaN << NaN;
}

// Finite, within reason and within the sample cap for any finite input;
// NaN for NaN or a negative radius.
void TestBinaryLens::finiteStaysBounded()
{
    QFETCH(BinaryLens, lens);
    QFETCH(SkyPoint, centre);
    QFETCH(double, rho);
    QFETCH(double, low);
    QFETCH(double, high);
    const FiniteMagnification disc = BinaryFiniteSource(lens).magnification(centre, rho);
    if (std::isnan(low)) {
        QVERIFY(std::isnan(disc.magnification));
        return;
    }
    QVERIFY2(disc.magnification >= low && disc.magnification <= high, qPrintable(Describe(disc)));
    QVERIFY2(disc.error < 1e-4 * disc.magnification, qPrintable(Describe(disc)));
}

void TestBinaryLens::curvesAreCriticalAndClosed_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addColumn<int>("curves");
    QTest::addRow("close pair") << BinaryLens{1, 0.5, 20} << 3;
    QTest::addRow("published lens") << BinaryLens{0.1, 0.8, 0} << 1;
    QTest::addRow("equal masses, resonant") << BinaryLens{1, 1, 0} << 1;
    QTest::addRow("wide pair") << BinaryLens{0.3, 2.5, 250} << 2;
    QTest::addRow("lightest planet, close") << BinaryLens{1e-6, 0.5, 0} << 3;
    QTest::addRow("lightest planet, resonant") << BinaryLens{1e-6, 1.0, 45} << 1;
    QTest::addRow("lightest planet, wide") << BinaryLens{1e-6, 4, 0} << 2;
    QTest::addRow("lone lens") << BinaryLens{0, 1, 0} << 1;
}

// Each critical point has a vanishing Jacobian, each caustic point is its
// critical point's source, and each curve is a closed polyline with
// neighbours at most two pixels apart: a few hundred points, however small.
void TestBinaryLens::curvesAreCriticalAndClosed()
{
    QFETCH(BinaryLens, lens);
    QFETCH(int, curves);
    const BinaryCurves c = BinaryCriticalCurves(lens);
    QCOMPARE(int(c.critical.size()), curves);
    QCOMPARE(c.caustics.size(), c.critical.size());
    const double gap = 2 / EinsteinRadius * (1 + 1e-9);
    for (std::size_t k = 0; k < c.critical.size(); ++k) {
        const auto &critical = c.critical[k];
        const auto &caustic = c.caustics[k];
        QVERIFY(critical.size() >= 100 && critical.size() <= 5000);
        for (std::size_t n = 0; n < critical.size(); ++n) {
            QVERIFY2(std::abs(BinaryJacobian(lens, critical[n])) < 1e-9, qPrintable(QString::number(n)));
            QVERIFY(Distance(critical[n], critical[(n + 1) % critical.size()]) <= gap);
            if (lens.massRatio == 0)
                continue;
            QVERIFY(Distance(caustic[n], BinarySource(lens, critical[n])) < 1e-12);
            QVERIFY(Distance(caustic[n], caustic[(n + 1) % caustic.size()]) <= gap);
        }
    }
    if (lens.massRatio == 0)
        QVERIFY(c.caustics[0].size() == 1 && Distance(c.caustics[0][0], MassesOf(lens).host) == 0);
}

void TestBinaryLens::magnificationDivergesAtCaustics_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addRow("close pair") << BinaryLens{1, 0.5, 20};
    QTest::addRow("published lens") << BinaryLens{0.1, 0.8, 0};
    QTest::addRow("wide pair") << BinaryLens{0.3, 2.5, 250};
    QTest::addRow("lightest planet, resonant") << BinaryLens{1e-6, 1.0, 45};
    QTest::addRow("lightest planet, wide") << BinaryLens{1e-6, 4, 0};
}

// Across each caustic at its widest-spaced point, a fold far from the
// cusps, the images go from three to five, and inside the magnification
// grows as one over the square root of the distance.
void TestBinaryLens::magnificationDivergesAtCaustics()
{
    QFETCH(BinaryLens, lens);
    for (const auto &caustic : BinaryCriticalCurves(lens).caustics) {
        std::size_t at = 0;
        double widest = 0;
        const std::size_t n = caustic.size();
        for (std::size_t k = 0; k < n; ++k) {
            const double spacing
                = std::min(Distance(caustic[k], caustic[(k + 1) % n]), Distance(caustic[k], caustic[(k + n - 1) % n]));
            if (spacing > widest) {
                widest = spacing;
                at = k;
            }
        }
        const SkyPoint p = caustic[at], before = caustic[(at + n - 1) % n], after = caustic[(at + 1) % n];
        const double tx = after.x - before.x, ty = after.y - before.y, length = std::hypot(tx, ty);
        const SkyPoint normal{-ty / length, tx / length};
        auto across = [&](double d) { return SkyPoint{p.x + d * normal.x, p.y + d * normal.y}; };
        // Close enough for the fold's square root, far enough from the
        // caustic for double precision to tell the sides apart.
        const double step = std::max(1e-6 * widest, 1e-9 * (1 + std::hypot(p.x, p.y)));
        const int left = int(BinaryImages(lens, across(step)).size()),
                  right = int(BinaryImages(lens, across(-step)).size());
        QVERIFY2(std::min(left, right) == 3 && std::max(left, right) == 5,
                 qPrintable(QString("%1 and %2").arg(left).arg(right)));
        const double inward = left == 5 ? 1 : -1;
        const double near = BinaryPointMagnification(lens, across(inward * step));
        const double nearer = BinaryPointMagnification(lens, across(inward * step / 100));
        QVERIFY2(nearer / near > 8 && nearer / near < 12, qPrintable(QString("%1 then %2").arg(near).arg(nearer)));
    }
}

// With q = 0 the map is the lone lens in small angles, in whole numbers:
// with EinsteinRadius^2 = 9000 pixels^2 and r^2 = i^2 + j^2, pixel (i, j)
// sees (j (r^2 - 9000) / r^2, i (r^2 - 9000) / r^2), y downwards, often an
// exact half.
void TestBinaryLens::rayMapOfLoneLens()
{
    const RayMap map(BinaryLens{0, 2, 77});
    QVERIFY(map.usable());
    QVERIFY(map.binaryLens().has_value());
    for (int i = FirstRow; i <= LastRow; ++i) {
        for (int j = FirstColumn; j <= LastColumn; ++j) {
            const RayMap::Ray ray = map.at(i, j);
            if (i == 0 && j == 0) {
                QVERIFY(ray.noRay());
                continue;
            }
            const long long r2 = (long long)i * i + (long long)j * j;
            const long long sx = RoundRatio(j * (r2 - 9000), r2), sy = RoundRatio(i * (r2 - 9000), r2);
            if (ray.noRay() || ray.sx != sx || ray.sy != sy)
                QFAIL(qPrintable(QString("pixel (%1, %2) maps to (%3, %4), not (%5, %6)")
                                     .arg(i)
                                     .arg(j)
                                     .arg(ray.sx)
                                     .arg(ray.sy)
                                     .arg(sx)
                                     .arg(sy)));
        }
    }
}

void TestBinaryLens::rayMapFollowsLensEquation_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addRow("published lens") << BinaryLens{0.1, 0.8, 0};
    QTest::addRow("equal masses, turned") << BinaryLens{1, 1.3, 33};
    QTest::addRow("lightest planet, wide") << BinaryLens{1e-6, 3.5, 250};
}

// Every pixel's offset is its source rounded to the nearest pixel, and
// each chunk's extents hold its rays.
void TestBinaryLens::rayMapFollowsLensEquation()
{
    QFETCH(BinaryLens, lens);
    const RayMap map(lens);
    QVERIFY(map.binaryLens() == lens);
    for (int i = FirstRow; i <= LastRow; ++i) {
        const RayMap::Extents &e = map.extents(i);
        for (int j = FirstColumn; j <= LastColumn; ++j) {
            const RayMap::Ray ray = map.at(i, j);
            const SkyPoint source = BinarySource(lens, {j / EinsteinRadius, -i / EinsteinRadius});
            const double x = source.x * EinsteinRadius, y = -source.y * EinsteinRadius;
            const double allowed = 0.5 + 1e-9 * (1 + std::abs(x) + std::abs(y));
            if (ray.noRay() || std::abs(ray.sx - x) > allowed || std::abs(ray.sy - y) > allowed)
                QFAIL(qPrintable(QString("pixel (%1, %2) maps to (%3, %4) for (%5, %6)")
                                     .arg(i)
                                     .arg(j)
                                     .arg(ray.sx)
                                     .arg(ray.sy)
                                     .arg(x)
                                     .arg(y)));
            const int c = (j - FirstColumn) / RayMap::ChunkWidth;
            QVERIFY(ray.sx >= e.x0[c] && ray.sx <= e.x1[c] && ray.sy >= e.y0[c] && ray.sy <= e.y1[c]);
        }
    }
}

// Equal masses 20 pixels apart along x, each on a pixel: those two pixels
// get no ray, and no other pixel misses one.
void TestBinaryLens::rayMapHasNoRayOnAMass()
{
    const RayMap map(BinaryLens{1, 20 / EinsteinRadius, 0});
    int none = 0;
    for (int i = FirstRow; i <= LastRow; ++i)
        for (int j = FirstColumn; j <= LastColumn; ++j)
            none += map.at(i, j).noRay();
    QCOMPARE(none, 2);
    QVERIFY(map.at(0, -10).noRay());
    QVERIFY(map.at(0, 10).noRay());
}

// A tracer given a binary map writes what each pixel's ray says, and keeps
// the map when the state's table changes.
void TestBinaryLens::tracerKeepsItsOwnMap()
{
    LensState state;
    state.SourcePicture = MakeSourcePicture();
    state.LensOffsetX = -30;
    state.LensOffsetY = 12;
    const auto map = std::make_shared<const RayMap>(BinaryLens{0.1, 0.8, 30});

    Picture expected = state.SourcePicture;
    for (int i = FirstRow; i <= LastRow; ++i) {
        for (int j = FirstColumn; j <= LastColumn; ++j) {
            const RayMap::Ray ray = map->at(i, j);
            const int ox = StarX + state.LensOffsetX, oy = StarY + state.LensOffsetY;
            expected.setPixel(ox + j, oy + i,
                              ray.noRay() ? Black : state.SourcePicture.pixel(ox + ray.sx, oy + ray.sy));
        }
    }

    state.WorkBitmap = state.SourcePicture;
    RowTracer tracer(state, map);
    while (!tracer.finished()) {
        tracer.traceRow();
        state.DeflectionTable[100] += 1;
        tracer.followTable();
    }
    QVERIFY(state.WorkBitmap == expected);
    QVERIFY(expected != state.SourcePicture);
}

QTEST_MAIN(TestBinaryLens)
#include "tst_binarylens.moc"
