#include "lens/amplification.h"
#include "lens/constants.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace lens;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Rho = StarRadiusEinstein;

// For u <= 1, where this form neither overflows nor cancels.
double PointSourceFormula(double u)
{
    return (u * u + 2) / (u * std::sqrt(u * u + 4));
}

// Empty when the value meets the limit: NaN for NaN, otherwise never below 1
// and within the relative tolerance (0: exactly).
QString Miss(double value, double expected, double tolerance)
{
    const bool met = std::isnan(expected)
        ? std::isnan(value)
        : value >= 1 && (tolerance == 0 ? value == expected : std::abs(value / expected - 1) <= tolerance);
    if (met)
        return {};
    return QStringLiteral("%1 instead of %2").arg(value, 0, 'g', 17).arg(expected, 0, 'g', 17);
}

// The Gauss-Legendre rule on [-1, 1]: nodes by Newton's iteration on the
// Legendre polynomial, in long double.
struct GaussRule {
    std::vector<long double> nodes, weights;
};

GaussRule Gauss(int n)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    GaussRule rule;
    for (int k = 1; k <= n; ++k) {
        long double x = std::cos(pi * (k - 0.25L) / (n + 0.5L)), slope = 0;
        for (int step = 0; step < 100; ++step) {
            long double before = 1, p = x;
            for (int m = 2; m <= n; ++m) {
                const long double next = ((2 * m - 1) * x * p - (m - 1) * before) / m;
                before = p;
                p = next;
            }
            slope = n * (x * p - before) / (x * x - 1);
            const long double dx = p / slope;
            x -= dx;
            if (std::abs(dx) < 1e-25L)
                break;
        }
        rule.nodes.push_back(x);
        rule.weights.push_back(2 / ((1 - x * x) * slope * slope));
    }
    return rule;
}

// The mean of A over the disc, in long double, for a lens outside the disc:
// circles of radius s about the disc's centre, the trapezoid rule around
// each and Gauss-Legendre over (s / rho)^2. Both converge geometrically
// while A is smooth on the disc, here to about 1e-19; a method that shares
// nothing with the closed form, the series or the rings about the lens.
long double DiscMean(long double u, long double rho)
{
    constexpr int Circles = 24, Steps = 64;
    const long double pi = 3.141592653589793238462643383279502884L;
    static const GaussRule rule = Gauss(Circles);
    long double mean = 0;
    for (int k = 0; k < Circles; ++k) {
        const long double s = rho * std::sqrt((rule.nodes[k] + 1) / 2);
        long double around = 0;
        for (int m = 0; m <= Steps; ++m) {
            const long double c2 = u * u + s * s + 2 * u * s * std::cos(pi * m / Steps);
            const long double a = (c2 + 2) / std::sqrt(c2 * (c2 + 4));
            around += (m == 0 || m == Steps ? a / 2 : a) / Steps;
        }
        mean += rule.weights[k] / 2 * around;
    }
    return mean;
}

} // namespace

class TestAmplification : public QObject {
    Q_OBJECT
private slots:
    void methodsAgree_data();
    void methodsAgree();
    void farFromTheLens_data();
    void farFromTheLens();
    void limits();
    void edgeCases_data();
    void edgeCases();
};

void TestAmplification::methodsAgree_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("rho");
    QTest::addColumn<double>("tolerance");
    QTest::addRow("on the lens") << 0.0 << Rho << 1e-6;
    QTest::addRow("lens deep inside the disc") << 0.05 << Rho << 1e-6;
    QTest::addRow("lens inside near the rim") << 0.9 * Rho << Rho << 1e-6;
    QTest::addRow("just inside the rim") << Rho - 1e-7 << Rho << 1e-6;
    QTest::addRow("on the rim") << Rho << Rho << 1e-6;
    QTest::addRow("just outside the rim") << Rho + 1e-7 << Rho << 1e-6;
    QTest::addRow("outside near the rim") << Rho + 1e-3 << Rho << 1e-6;
    QTest::addRow("outside") << 0.5 << Rho << 1e-6;
    QTest::addRow("one Einstein radius") << 1.0 << Rho << 1e-6;
    QTest::addRow("sweep's far end") << 3.6 << Rho << 1e-6;
    QTest::addRow("far away") << 30.0 << Rho << 1e-6;
    // The series for a disc far from the lens.
    QTest::addRow("series from the switch on") << SeriesFromDistanceRatio * Rho << Rho << 1e-12;
    QTest::addRow("series far beyond the sweep") << 1e3 << Rho << 1e-12;
    QTest::addRow("series for a small disc") << 0.5 << 1e-3 << 1e-12;
    QTest::addRow("series for a tiny disc") << 1.0 << 1e-9 << 1e-12;
}

// The closed form, the series and the integral over the disc share nothing
// but the point-source amplification.
void TestAmplification::methodsAgree()
{
    QFETCH(double, u);
    QFETCH(double, rho);
    QFETCH(double, tolerance);
    const double exact = FiniteSourceAmplification(u, rho);
    const double integrated = FiniteSourceAmplificationByIntegration(u, rho);
    QVERIFY2(std::abs(exact / integrated - 1) < tolerance,
             qPrintable(QStringLiteral("%1 against %2").arg(exact, 0, 'g', 17).arg(integrated, 0, 'g', 17)));
}

void TestAmplification::farFromTheLens_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("rho");
    QTest::addColumn<double>("tolerance");
    for (double rho : {1e-3, 0.05, Rho, 0.5, 1.0}) {
        const double onSwitch = SeriesFromDistanceRatio * rho;
        // The closed form's cancellation costs it (u / rho)^2 ulps here.
        QTest::addRow("rho = %g, closed form before the switch", rho) << std::nextafter(onSwitch, 0.0) << rho << 5e-14;
        // The series leaves out less than 1e-16: the last place or two.
        QTest::addRow("rho = %g, series at the switch", rho) << onSwitch << rho << 4e-16;
        for (double ratio : {10.5, 15.0, 30.0})
            QTest::addRow("rho = %g, series at %g rho", rho, ratio) << ratio * rho << rho << 4e-16;
    }
}

// Both sides of the switch against the mean worked out in long double, each
// to the precision it has.
void TestAmplification::farFromTheLens()
{
    if (std::numeric_limits<long double>::digits < 64)
        QSKIP("the reference needs a long double wider than double");
    QFETCH(double, u);
    QFETCH(double, rho);
    QFETCH(double, tolerance);
    const long double reference = DiscMean(u, rho);
    const double value = FiniteSourceAmplification(u, rho);
    const double error = double((value - reference) / reference);
    QVERIFY2(std::abs(error) <= tolerance,
             qPrintable(QStringLiteral("%1 against %2: %3 relative")
                            .arg(value, 0, 'g', 17)
                            .arg(double(reference), 0, 'g', 17)
                            .arg(error, 0, 'e', 2)));
}

void TestAmplification::limits()
{
    QVERIFY(std::abs(Rho - 0.18853) < 1e-5);
    QVERIFY(std::abs(FiniteSourceAmplification(0, Rho) - std::sqrt(1 + 4 / (Rho * Rho))) < 1e-12);
    QVERIFY(std::abs(FiniteSourceAmplification(0, Rho) - 10.655) < 1e-3);
    // The rim has a formula of its own; the general one must meet it.
    QVERIFY(std::abs(FiniteSourceAmplification(Rho * (1 + 1e-12), Rho) - FiniteSourceAmplification(Rho, Rho)) < 1e-6);
    for (double u : {10.0, 20.0, 30.0})
        QVERIFY(std::abs(FiniteSourceAmplification(u, Rho) / PointSourceAmplification(u) - 1) < 2e-7);
    QCOMPARE(PointSourceAmplification(0), Infinity);
    QVERIFY(std::abs(PointSourceAmplification(1) - 3 / std::sqrt(5.0)) < 1e-15);
    QCOMPARE(LensStarDistance(-66, -19), std::hypot(66.0, 19.0) / EinsteinRadius);
}

// Each input with the limit the amplification must meet there. Rows with
// rho = 0 hold for the point source as well. The true values at the switch
// and on the rim come from the closed form evaluated with 80 digits.
void TestAmplification::edgeCases_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("rho");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::addRow("u NaN") << NaN << Rho << NaN << 0.0;
    QTest::addRow("u minus infinity") << -Infinity << Rho << NaN << 0.0;
    QTest::addRow("u negative") << -0.5 << Rho << NaN << 0.0;
    QTest::addRow("rho NaN") << 0.5 << NaN << NaN << 0.0;
    QTest::addRow("rho infinite") << 0.5 << Infinity << NaN << 0.0;
    QTest::addRow("rho minus infinity") << 0.5 << -Infinity << NaN << 0.0;
    QTest::addRow("rho negative") << 0.5 << -0.1 << NaN << 0.0;
    QTest::addRow("both infinite") << Infinity << Infinity << NaN << 0.0;
    QTest::addRow("point source, u NaN") << NaN << 0.0 << NaN << 0.0;
    QTest::addRow("point source, u minus infinity") << -Infinity << 0.0 << NaN << 0.0;
    QTest::addRow("point source, u negative") << -1.0 << 0.0 << NaN << 0.0;

    QTest::addRow("point source at infinity") << Infinity << 0.0 << 1.0 << 0.0;
    QTest::addRow("disc at infinity") << Infinity << Rho << 1.0 << 0.0;
    QTest::addRow("point source on the lens") << 0.0 << 0.0 << Infinity << 0.0;

    // A - 1 = 2/u^4 to far below rounding here.
    for (double u : {1e3, 1e5, 1e7, 1e8, 1e154, 1e300})
        QTest::addRow("disc at u = %g", u) << u << Rho << 1 + 2 / std::pow(u, 4) << 1e-12;
    for (double u : {1e154, 1e300})
        QTest::addRow("point source at u = %g", u) << u << 0.0 << 1.0 << 0.0;
    QTest::addRow("disc of 3000 Einstein radii far off") << 2e4 << 3e3 << 1.0 << 1e-15;

    // The disc's mean exceeds the point source by about rho^2 / 2 relative.
    for (double u : {0.5, 1.0})
        for (double rho : {1e-3, 1e-6, 1e-9, 0.0})
            QTest::addRow("u = %g, rho = %g", u, rho)
                << u << rho << PointSourceFormula(u) << (rho == 0 ? 0.0 : std::max(rho * rho, 1e-15));

    const double onSwitch = SeriesFromDistanceRatio * Rho;
    QTest::addRow("closed form's side of the switch")
        << std::nextafter(onSwitch, 0.0) << Rho << 1.0725168999060847871 << 1e-12;
    QTest::addRow("series' side of the switch") << onSwitch << Rho << 1.0725168999060847628 << 1e-12;
    QTest::addRow("on the rim") << Rho << Rho << 6.8328679861460165289 << 1e-12;
    QTest::addRow("just inside the rim") << std::nextafter(Rho, 0.0) << Rho << 6.8328679861460351789 << 1e-12;
    QTest::addRow("just outside the rim") << std::nextafter(Rho, 1.0) << Rho << 6.8328679861459978788 << 1e-12;
}

void TestAmplification::edgeCases()
{
    QFETCH(double, u);
    QFETCH(double, rho);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    QString miss = Miss(FiniteSourceAmplification(u, rho), expected, tolerance);
    QVERIFY2(miss.isEmpty(), qPrintable("closed form or series: " + miss));
    miss = Miss(FiniteSourceAmplificationByIntegration(u, rho), expected, tolerance);
    QVERIFY2(miss.isEmpty(), qPrintable("integration: " + miss));
    if (rho == 0) {
        miss = Miss(PointSourceAmplification(u), expected, tolerance);
        QVERIFY2(miss.isEmpty(), qPrintable("point source: " + miss));
    }
}

QTEST_MAIN(TestAmplification)
#include "tst_amplification.moc"
