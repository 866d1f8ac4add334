// A planet beside the lens as a run shows it: the picture traced through
// the two masses, its reading against the binary lens's exact curves, and
// the caustics drawn where they are.

#include "lens/binaryframe.h"
#include "lens/buffercanvas.h"
#include "lens/overlays.h"
#include "lens/pictures.h"
#include "lens/planet.h"
#include "lens/reading.h"
#include "lens/run.h"
#include "lens/source.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace lens;

namespace {

// a / b to the nearest integer, ties to even, in whole numbers (b > 0).
long long RoundRatio(long long a, long long b)
{
    long long q = a / b, r = a % b;
    if (r < 0) {
        --q;
        r += b;
    }
    if (2 * r > b || (2 * r == b && (q & 1)))
        ++q;
    return q;
}

Picture SourceNamed(const QString &name)
{
    return name == "small" ? MakeSmallStarPicture() : MakeSourcePicture();
}

// The image count of the binary lens for a source in the frame of the
// display [pixels from the barycentre, y downwards].
int ImageCount(const BinaryLens &lens, double x, double y)
{
    return int(BinaryImages(lens, {x / EinsteinRadius, -y / EinsteinRadius}).size());
}

} // namespace

Q_DECLARE_METATYPE(BinaryLens)

class TestPlanet : public QObject {
    Q_OBJECT

private slots:
    void loneLensPictureIsTheSmallAngleTrace_data();
    void loneLensPictureIsTheSmallAngleTrace();
    void readingFollowsTheFiniteSource_data();
    void readingFollowsTheFiniteSource();
    void causticsDrawnWhereImagesAppear_data();
    void causticsDrawnWhereImagesAppear();
    void withoutPlanetNothingChanges();
};

void TestPlanet::loneLensPictureIsTheSmallAngleTrace_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("source");
    QTest::addRow("on the star") << 0 << 0 << "star";
    QTest::addRow("beside the star") << -70 << -20 << "star";
    QTest::addRow("half a radius off, small star") << 50 << 10 << "small";
    QTest::addRow("far out") << 330 << 110 << "star";
}

// beta = theta - theta / |theta|^2 with EinsteinRadius^2 = 9000 pixels^2:
// pixel (i, j) from the lens takes the source pixel at
// (j (r^2 - 9000) / r^2, i (r^2 - 9000) / r^2), rounded to the nearest
// pixel, ties to even; the pixel on the lens itself stays black, as does a
// ray that lands off the picture.
void TestPlanet::loneLensPictureIsTheSmallAngleTrace()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, source);
    LensState state;
    SetSource(state, SourceNamed(source));
    SetPlanet(state, BinaryLens{0, 1.5, 40});
    NoDisplay display;
    LensedPictureRun(state, display, {x, y});
    const Picture &picture = state.SourcePicture;
    const int ox = state.LensOffsetX, oy = state.LensOffsetY;
    for (int i = FirstRow; i <= LastRow; ++i) {
        for (int j = FirstColumn; j <= LastColumn; ++j) {
            const int px = StarX + ox + j, py = StarY + oy + i;
            if (px < 0 || px >= Picture::Width || py < 0 || py >= Picture::Height)
                continue;
            Colour want = Black;
            const long long r2 = (long long)i * i + (long long)j * j;
            if (r2 > 0) {
                const long long sx = StarX + ox + RoundRatio(j * (r2 - 9000), r2);
                const long long sy = StarY + oy + RoundRatio(i * (r2 - 9000), r2);
                if (sx >= 0 && sx < Picture::Width && sy >= 0 && sy < Picture::Height)
                    want = picture.pixel(int(sx), int(sy));
            }
            if (state.WorkBitmap.pixel(px, py) != want)
                QFAIL(qPrintable(QString("pixel (%1, %2) is %3, not %4")
                                     .arg(px)
                                     .arg(py)
                                     .arg(state.WorkBitmap.pixel(px, py), 0, 16)
                                     .arg(want, 0, 16)));
        }
    }
}

void TestPlanet::readingFollowsTheFiniteSource_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("worst");
    QTest::addRow("double star across its caustic") << BinaryLens{0.5, 1.0, 0} << -10 << "star" << 1.0 << 8.0;
    QTest::addRow("brown dwarf") << BinaryLens{0.03, 1.1, 20} << 15 << "star" << 1.0 << 8.0;
    QTest::addRow("Jupiter-like planet, small star") << BinaryLens{0.001, 1.2, 0} << -3 << "small" << 100.0 << 15.0;
}

// Every position of a passage: the measured brightness within `worst`
// percent of the binary disc, half of them within `median` percent.
void TestPlanet::readingFollowsTheFiniteSource()
{
    QFETCH(BinaryLens, lens);
    QFETCH(int, scrollY);
    QFETCH(QString, source);
    QFETCH(double, median);
    QFETCH(double, worst);
    LensState state;
    SetSource(state, SourceNamed(source));
    SetPlanet(state, lens);
    std::vector<double> deviations;
    double highest = 0;
    for (const Reading &r : Sweep(state, scrollY)) {
        QVERIFY(r.planet && *r.planet == lens);
        const double deviation = std::abs(r.brightness / r.binary.finiteSource - 1) * 100;
        QVERIFY2(deviation <= worst, qPrintable(QString("%1 %% at x = %2: measured %3, exact %4")
                                                    .arg(deviation)
                                                    .arg(r.at.x)
                                                    .arg(r.brightness)
                                                    .arg(r.binary.finiteSource)));
        deviations.push_back(deviation);
        highest = std::max(highest, r.binary.finiteSource);
    }
    std::nth_element(deviations.begin(), deviations.begin() + deviations.size() / 2, deviations.end());
    QVERIFY2(deviations[deviations.size() / 2] <= median, qPrintable(QString::number(deviations[deviations.size() / 2])));
    // The passage goes where the planet shows.
    QVERIFY2(highest > 3, qPrintable(QString::number(highest)));
}

void TestPlanet::causticsDrawnWhereImagesAppear_data()
{
    QTest::addColumn<BinaryLens>("lens");
    QTest::addRow("one resonant caustic") << BinaryLens{0.5, 1.0, 30};
    QTest::addRow("close: three caustics") << BinaryLens{0.03, 0.6, 0};
    QTest::addRow("wide: two caustics") << BinaryLens{0.01, 1.6, 120};
}

// Every pixel drawn in the caustics' colour lies within a pixel and a half
// of sources with three images and of sources with five (near a cusp the
// five images' wedge is thin), and every pixel drawn in the critical
// curves' colour within a pixel of both signs of the Jacobian.
void TestPlanet::causticsDrawnWhereImagesAppear()
{
    QFETCH(BinaryLens, lens);
    LensState state;
    SetSource(state, MakeSourcePicture());
    SetPlanet(state, lens);
    BufferCanvas display;
    RunAt(state, display, {40, -30});
    DrawRunOverlays(state, display, {40, -30});
    const int cx = StarX + state.LensOffsetX, cy = StarY + state.LensOffsetY;
    int caustic = 0, critical = 0;
    for (int y = 0; y < Picture::Height; ++y) {
        for (int x = 0; x < Picture::Width; ++x) {
            const Colour colour = Picture::ColourOf(display.pixels()[y * Picture::Width + x]);
            if (colour != CausticColour && colour != CriticalCurveColour)
                continue;
            bool three = false, five = false, positive = false, negative = false;
            for (double dy = -1.5; dy <= 1.5; dy += 0.125) {
                for (double dx = -1.5; dx <= 1.5; dx += 0.125) {
                    const double sx = x + dx - cx, sy = y + dy - cy;
                    if (colour == CausticColour) {
                        const int count = ImageCount(lens, sx, sy);
                        three |= count == 3;
                        five |= count == 5;
                    } else if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
                        const double jacobian = BinaryJacobian(lens, {sx / EinsteinRadius, -sy / EinsteinRadius});
                        positive |= jacobian > 0;
                        negative |= jacobian < 0;
                    }
                }
            }
            if (colour == CausticColour) {
                ++caustic;
                QVERIFY2(three && five, qPrintable(QString("caustic pixel (%1, %2)").arg(x).arg(y)));
            } else {
                ++critical;
                QVERIFY2(positive && negative, qPrintable(QString("critical pixel (%1, %2)").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(caustic > 20);
    QVERIFY(critical > 100);
}

// Without a planet the run and its reading are the program's own lens's.
void TestPlanet::withoutPlanetNothingChanges()
{
    LensState plain, once;
    SetSource(plain, MakeSourcePicture());
    SetSource(once, MakeSourcePicture());
    SetPlanet(once, BinaryLens{0.5, 1, 0});
    SetPlanet(once, std::nullopt);
    BufferCanvas a, b;
    const Reading ra = RunAt(plain, a, {-70, -20}), rb = RunAt(once, b, {-70, -20});
    DrawRunOverlays(plain, a, {-70, -20});
    DrawRunOverlays(once, b, {-70, -20});
    QVERIFY(std::equal(a.pixels(), a.pixels() + Picture::Width * Picture::Height, b.pixels()));
    QCOMPARE(ra.lit, rb.lit);
    QVERIFY(!rb.planet);
    QCOMPARE(ReadingLine(ra, ','), ReadingLine(rb, ','));
    QCOMPARE(ReadingHeader(','), ReadingHeader(',', false));
}

QTEST_APPLESS_MAIN(TestPlanet)
#include "tst_planet.moc"
