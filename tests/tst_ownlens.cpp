#include "lens/amplification.h"
#include "lens/model.h"
#include "lens/ownlens.h"

#include <QtTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(lens::LensGeometry)

using namespace lens;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Rho = StarRadiusEinstein;
constexpr double R = StarDiscRadius;
constexpr double E = EinsteinRadius;

// The program's lens against the textbook's beta = r - E^2 / r. To first
// order in the deflection alpha the table's formula reads
//   beta = r - (Ds - Dl) alpha sec^2(theta) = r - E^2 / r - Epsilon r,
// sec^2 = 1 + r^2 / divisor^2 being exact: a pull of every ray towards the
// lens by Epsilon of its distance. The second order,
// (Ds - Dl) alpha^2 tan(theta) sec^2(theta), weakens both terms by Eta =
// alpha tan(theta), the same for every ray.
constexpr double Gap = ModelSourceDistance - ModelLensDistance;
constexpr double Epsilon = E * E / (RayAngleDivisor * RayAngleDivisor);
constexpr double Eta = E * E / (Gap * RayAngleDivisor);

// The lens's geometry with every angle made lambda times smaller and the
// Einstein radius kept.
LensGeometry Shrunk(double lambda)
{
    return {ModelSourceDistance * lambda, ModelLensDistance * lambda, ModelLensStrength / lambda,
            RayAngleDivisor * lambda};
}

QString Compare(double actual, double expected)
{
    return QStringLiteral("%1 against %2 (%3)")
        .arg(actual, 0, 'g', 12)
        .arg(expected, 0, 'g', 12)
        .arg(actual / expected - 1, 0, 'e', 2);
}

// Inside this radius [pixels] alpha - theta exceeds pi/2 and the tangent
// wraps: found by bisection on the table's angles.
double InnerBranchLimit()
{
    double inner = 1, outer = 100;
    for (int step = 0; step < 100; ++step) {
        const double r = (inner + outer) / 2;
        const double alpha = ModelLensStrength / (r / RayAngleDivisor * ModelLensDistance);
        (alpha - std::atan(r / RayAngleDivisor) > Pi / 2 ? inner : outer) = r;
    }
    return outer;
}

// The images' area by sampling the image plane on a grid of step 1/density
// pixels, each sample's ray taken through the table's formula and tested
// against the disc, centred at (d, 0) from the lens; the half y > 0
// suffices by symmetry. A ray lands at most an Einstein radius and a
// percent of its distance nearer the lens than it meets the image plane,
// so for these d the images lie within d + R + E + 10.
double SampledAmplification(double d, int density)
{
    const double h = 1.0 / density, inner = InnerBranchLimit();
    const int half = int(std::ceil(d + R + E + 10)) * density;
    long long hits = 0;
    for (int j = 0; j < half; ++j) {
        const double y = (j + 0.5) * h;
        for (int i = -half; i < half; ++i) {
            const double x = (i + 0.5) * h, r = std::hypot(x, y);
            if (r <= inner)
                continue;
            const double scale = OwnLensSourceRadius(r) / r;
            const double bx = scale * x - d, by = scale * y;
            hits += bx * bx + by * by <= R * R;
        }
    }
    return 2 * double(hits) * h * h / (Pi * R * R);
}

} // namespace

class TestOwnLens : public QObject {
    Q_OBJECT
private slots:
    void sourceRadiusIsTheTable_data();
    void sourceRadiusIsTheTable();
    void imageRadius_data();
    void imageRadius();
    void smallAngleLimit_data();
    void smallAngleLimit();
    void farFromTheRing_data();
    void farFromTheRing();
    void sampledArea_data();
    void sampledArea();
    void edgeCases_data();
    void edgeCases();
};

void TestOwnLens::sourceRadiusIsTheTable_data()
{
    QTest::addColumn<LensGeometry>("geometry");
    QTest::addRow("the model's lens") << LensGeometry{};
    QTest::addRow("a lighter lens, nearer") << LensGeometry{800, 300, 4, RayAngleDivisor};
}

// The mapping is the table's formula for the lens the state holds: rounded,
// it gives every entry, those inside the wrap included.
void TestOwnLens::sourceRadiusIsTheTable()
{
    QFETCH(LensGeometry, geometry);
    LensState state;
    state.SourceDistance = geometry.sourceDistance;
    state.LensDistance = geometry.lensDistance;
    state.LensStrength = geometry.strength;
    BuildDeflectionTable(state);
    for (int r = 1; r <= TracedRadius; ++r)
        QVERIFY2(RoundToInt(OwnLensSourceRadius(r, geometry)) == state.DeflectionTable[r],
                 qPrintable(QString::number(r)));
}

void TestOwnLens::imageRadius_data()
{
    QTest::addColumn<double>("s");
    QTest::addRow("far side, far out") << -1e5;
    QTest::addRow("far side, sweep's end") << -(340 + R);
    QTest::addRow("far side, star's radius") << -R;
    QTest::addRow("on the lens") << 0.0;
    QTest::addRow("near side, star's radius") << R;
    QTest::addRow("near side, sweep's end") << 340 + R;
    QTest::addRow("near side, far out") << 1e5;
}

// The one root on the outer branch, even where the wraps inside offer
// others (beta = -241 at r = 5, 228 at r = 2).
void TestOwnLens::imageRadius()
{
    QFETCH(double, s);
    const double r = OwnLensImageRadius(s);
    QVERIFY2(r > InnerBranchLimit(), qPrintable(QString::number(r)));
    QVERIFY2(std::abs(OwnLensSourceRadius(r) - s) <= 1e-12 * std::max(E, std::abs(s)),
             qPrintable(Compare(OwnLensSourceRadius(r), s)));
}

void TestOwnLens::smallAngleLimit_data()
{
    QTest::addColumn<double>("u");
    QTest::addRow("lens on the star") << 0.0;
    QTest::addRow("lens inside the disc") << 0.5 * Rho;
    QTest::addRow("lens on the rim") << Rho;
    QTest::addRow("lens just outside the rim") << Rho * (1 + 1e-6);
    QTest::addRow("lens outside the disc") << 1.5 * Rho;
    QTest::addRow("half an Einstein radius") << 0.5;
    QTest::addRow("one Einstein radius") << 1.0;
    QTest::addRow("sweep's end") << 3.4;
}

// With every angle lambda times smaller the differences to the textbook
// lens, Epsilon and Eta, shrink as 1 / lambda^2. In the program's geometry
// they change A by no more than the pull's 2 Epsilon (its far limit), so
// scaled down they leave less than 2 Epsilon / lambda^2.
void TestOwnLens::smallAngleLimit()
{
    QFETCH(double, u);
    constexpr double Lambda = 1000;
    const double own = OwnLensAmplification(u * E, Shrunk(Lambda));
    const double textbook = FiniteSourceAmplification(u, Rho);
    QVERIFY2(std::abs(own / textbook - 1) < 2 * Epsilon / (Lambda * Lambda), qPrintable(Compare(own, textbook)));
}

void TestOwnLens::farFromTheRing_data()
{
    QTest::addColumn<double>("u");
    QTest::addRow("sweep's end") << 3.4;
    QTest::addRow("five Einstein radii") << 5.0;
    QTest::addRow("eight Einstein radii") << 8.0;
    QTest::addRow("twelve Einstein radii") << 12.0;
}

// Far from the ring the near image sees the textbook lens with E^2 and
// Epsilon weakened by 1 - Eta. Scaling r by sqrt(1 - Epsilon') makes it
// the textbook equation for a source at beta / sqrt(1 - Epsilon'), and
// scales the areas in both planes: A = A_disc(u', rho') / (1 - Epsilon')^2.
// Left out are the far image, close to the lens where alpha is not small
// (its share of A is about (A_point - 1) / 2), and the third order, a
// further Eta^2 + alpha^2 on the 2 Epsilon.
void TestOwnLens::farFromTheRing()
{
    QFETCH(double, u);
    const double pull = (1 - Eta) * Epsilon;
    const double scale = std::sqrt((1 - pull) * (1 - Eta));
    const double expected = FiniteSourceAmplification(u / scale, Rho / scale) / ((1 - pull) * (1 - pull));
    const double alpha = E * E / (Gap * u * E);
    const double tolerance = (PointSourceAmplification(u) - 1) / 2 + 2 * Epsilon * (Eta * Eta + alpha * alpha);
    const double own = OwnLensAmplification(u * E);
    QVERIFY2(std::abs(own / expected - 1) < tolerance, qPrintable(Compare(own, expected)));
    // Against the textbook disc the pull shows.
    QVERIFY(own / FiniteSourceAmplification(u, Rho) - 1 > 1.5 * Epsilon);
}

void TestOwnLens::sampledArea_data()
{
    QTest::addColumn<double>("d");
    QTest::addRow("lens on the star") << 0.0;
    QTest::addRow("lens inside the disc") << 0.5 * R;
    QTest::addRow("lens just inside the rim") << 0.9 * R;
    QTest::addRow("lens on the rim") << R;
    QTest::addRow("lens just outside the rim") << 1.1 * R;
    QTest::addRow("one Einstein radius") << E;
}

// The count on a grid of 1/16 pixel comes within 1e-4 of the area at these
// positions, as finer grids show; the textbook lens differs by 4e-4 to 8e-3
// here.
void TestOwnLens::sampledArea()
{
    QFETCH(double, d);
    const double sampled = SampledAmplification(d, 16);
    const double own = OwnLensAmplification(d);
    QVERIFY2(std::abs(own / sampled - 1) < 2e-4, qPrintable(Compare(own, sampled)));
}

void TestOwnLens::edgeCases_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<LensGeometry>("geometry");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    const LensGeometry program;
    for (double bad : {NaN, -Infinity, -1.0, Infinity, 2 * OwnLensMaxOffset})
        QTest::addRow("offset %g", bad) << bad << program << NaN << 0.0;
    LensGeometry lensBehindSource = program, noLens = program, nanDistance = program;
    lensBehindSource.lensDistance = 2 * program.sourceDistance;
    noLens.strength = 0;
    nanDistance.sourceDistance = NaN;
    QTest::addRow("lens behind the source") << 100.0 << lensBehindSource << NaN << 0.0;
    QTest::addRow("no lens") << 100.0 << noLens << NaN << 0.0;
    QTest::addRow("source distance NaN") << 100.0 << nanDistance << NaN << 0.0;

    // Far out alpha vanishes but theta nears 90 degrees, and the mapping
    // becomes beta = r (1 + k/Ds) / (1 + k/Dl): a star however far from the
    // lens stays brighter by the square of that.
    const double far = (1 + ModelLensStrength / ModelLensDistance) / (1 + ModelLensStrength / ModelSourceDistance);
    QTest::addRow("the largest offset") << OwnLensMaxOffset << program << far * far << 1e-8;
}

void TestOwnLens::edgeCases()
{
    QFETCH(double, offset);
    QFETCH(LensGeometry, geometry);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double own = OwnLensAmplification(offset, geometry);
    if (std::isnan(expected))
        QVERIFY2(std::isnan(own), qPrintable(QString::number(own)));
    else
        QVERIFY2(std::abs(own / expected - 1) <= tolerance, qPrintable(Compare(own, expected)));
}

QTEST_MAIN(TestOwnLens)
#include "tst_ownlens.moc"
