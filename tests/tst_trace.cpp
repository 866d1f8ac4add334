/*
 * Traces the star through lenses at known positions and compares the resulting pictures, lit-pixel
 * counts and formatted readings with expected ones; it also checks the source and reference
 * pictures themselves. One LensState, filled before the first test, is shared: tests read its
 * SourcePicture and overwrite its WorkBitmap, so a test that reads WorkBitmap traces first. A test
 * that alters SourcePicture has to put a fresh state back. The two callback tests run the trace
 * themselves and move the lens between rows, then compare with runs at fixed positions.
 */
#include "lens/brightness.h"
#include "lens/pictures.h"
#include "referencerows.h"
#include "testcanvas.h"

#include <QtTest>
#include <cmath>

using namespace lens;

class TestTrace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void centredLensGivesEinsteinRing();
    void untracedColumnsKeepSource();
    void readings_data();
    void readings();
    void measureIgnoresNothingOutside();
    void measureAgainstAnySource();
    void formatsFixedTwoDecimals_data();
    void formatsFixedTwoDecimals();
    void moveBetweenRowsTakesEffectForRemainingRows();
    void startingOverGivesOnePosition();
    void sourcePicture();
    void referencePicture();
    void resourcesAreTheCorePictures();

private:
    LensState state;
};

void TestTrace::initTestCase()
{
    state = FreshState();
}

void TestTrace::centredLensGivesEinsteinRing()
{
    TraceAt(state, 0, 0);
    const Colour centre = state.SourcePicture.pixel(StarX, StarY);
    QCOMPARE(state.WorkBitmap.pixel(StarX, StarY), centre);
    for (int y = 0; y < Picture::Height; ++y) {
        for (int x = 0; x < Picture::Width; ++x) {
            // The star's centre is at distance 0, outside the ring, yet lit, so it is checked on
            // its own above and left out here.
            if (x == StarX && y == StarY)
                continue;
            // Distances are rounded before the comparison, so the ring reaches from 86.5 up to
            // just below 104.5 pixels.
            const long distance = std::lround(std::hypot(x - StarX, y - StarY));
            const bool inRing = distance >= 87 && distance <= 104;
            QVERIFY2((state.WorkBitmap.pixel(x, y) != Black) == inRing,
                     qPrintable(QString("pixel (%1, %2) at distance %3").arg(x).arg(y).arg(distance)));
        }
    }
}

void TestTrace::untracedColumnsKeepSource()
{
    // A lens at the far left traces only up to column 350 - 323 + 540 = 567.
    state.SourcePicture.setPixel(650, 10, 0x00FF00);
    TraceAt(state, -340, 0);
    for (int y = 0; y < Picture::Height; ++y)
        for (int x = 568; x < Picture::Width; ++x)
            QCOMPARE(state.WorkBitmap.pixel(x, y), state.SourcePicture.pixel(x, y));
    QCOMPARE(state.WorkBitmap.pixel(567, 10), Black);
    // The extra lit pixel must not stay in the shared source, where later tests count exactly
    // BrightnessNorm lit pixels.
    state = FreshState();
}

void TestTrace::readings_data()
{
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<int>("lit");
    QTest::addColumn<QString>("reading");
    for (const reference::RunRow &run : reference::RunRows)
        QTest::newRow(run.name) << run.scrollX << run.scrollY << run.lit << QString::fromLatin1(run.reading);
}

void TestTrace::readings()
{
    QFETCH(int, scrollX);
    QFETCH(int, scrollY);
    QFETCH(int, lit);
    QFETCH(QString, reading);
    TraceAt(state, scrollX, scrollY);
    // The count is compared as well as the reading because two decimals hide small changes: with
    // 1005 source pixels, one lit pixel more shifts the reading by only about 0.001.
    QCOMPARE(CountLitPixels(state.WorkBitmap), lit);
    QCOMPARE(QString::fromStdString(FormatFixed(MeasureBrightness(state.WorkBitmap), 2)), reading);
}

void TestTrace::measureIgnoresNothingOutside()
{
    QCOMPARE(CountLitPixels(state.SourcePicture), BrightnessNorm);
    QCOMPARE(MeasureBrightness(state.SourcePicture), 1.0);
    QCOMPARE(MeasureBrightness(Picture()), 0.0);
    Picture corners;
    // The weakest non-black colours in the first and last pixel show that any channel counts and
    // that no border is left out.
    corners.setPixel(0, 0, 0x010000);
    corners.setPixel(699, 399, 0x000001);
    QCOMPARE(CountLitPixels(corners), 2);
}

// Any source's reading is relative to its own lit pixels, the star's the
// window's; a source without any has none.
void TestTrace::measureAgainstAnySource()
{
    TraceAt(state, -70, -20);
    const Picture &work = state.WorkBitmap;
    QCOMPARE(MeasureBrightness(work, state.SourcePicture), MeasureBrightness(work));
    Picture two;
    two.setPixel(0, 0, 0x000001);
    two.setPixel(699, 399, 0x010000);
    QCOMPARE(MeasureBrightness(work, two), CountLitPixels(work) / 2.0);
    // Dividing a nonzero count by zero would give infinity, so NaN has to be asked for explicitly.
    QVERIFY(std::isnan(MeasureBrightness(work, Picture())));
}

void TestTrace::formatsFixedTwoDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::addRow("one") << 1.0 << "." << "1.00";
    QTest::addRow("zero") << 0.0 << "," << "0,00";
    QTest::addRow("centred reading, comma") << 10785.0 / 1005 << "," << "10,73";
    QTest::addRow("negative") << -0.7 << "." << "-0.70";
    // 1674 / 1005 is 1.6657, which cutting off after two decimals would turn into 1.66.
    QTest::addRow("rounds up") << 1674.0 / 1005 << "." << "1.67";
    // This separator takes two bytes in UTF-8, so it only survives if it is handled as a string
    // and not as a single char.
    QTest::addRow("multi-byte separator") << 3.4 << "\u066B" << "3\u066B40";
}

void TestTrace::formatsFixedTwoDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(FormatFixed(value, 2, separator.toStdString())), text);
}

void TestTrace::moveBetweenRowsTakesEffectForRemainingRows()
{
    // Only x moves, so every picture row is written once, by the lens
    // position that held when its ray row was traced.
    LensState before = FreshState(), after = FreshState();
    TraceAt(before, -70, -20);
    TraceAt(after, 0, -20);

    CountingCanvas display;
    ResetModel(state, display);
    state.LensOffsetX = PositionToOffset(-70);
    state.LensOffsetY = PositionToOffset(-20);
    int rows = 0;
    TraceLensedPicture(state, [&](int i) {
        ++rows;
        // The callback runs once ray row 0 is done, so the new x holds from row 1 on; returning
        // false lets the run continue.
        if (i == 0)
            state.LensOffsetX = 0;
        return false;
    });
    QCOMPARE(rows, LastRow - FirstRow + 1);
    // Ray row 0 falls on this picture row. The callback leaves LensOffsetY alone, so it can still
    // be read after the run.
    const int lastRowBeforeMove = StarY + state.LensOffsetY;
    for (int y = 0; y < Picture::Height; ++y) {
        const Picture &expected = y <= lastRowBeforeMove ? before.WorkBitmap : after.WorkBitmap;
        for (int x = 0; x < Picture::Width; ++x)
            QCOMPARE(state.WorkBitmap.pixel(x, y), expected.pixel(x, y));
    }
}

void TestTrace::startingOverGivesOnePosition()
{
    LensState expected = FreshState();
    TraceAt(expected, 0, 0);

    CountingCanvas display;
    ResetModel(state, display);
    state.LensOffsetX = PositionToOffset(-70);
    state.LensOffsetY = PositionToOffset(-20);
    bool moved = false;
    TraceLensedPicture(state, [&](int i) {
        // Starting over passes row 30 again; without the flag the callback would ask for a restart
        // each time and the run would not end.
        if (i != 30 || moved)
            return false;
        moved = true;
        state.LensOffsetX = state.LensOffsetY = 0;
        return true;
    });
    QVERIFY(moved);
    QVERIFY(state.WorkBitmap == expected.WorkBitmap);
}

void TestTrace::sourcePicture()
{
    const Picture &source = state.SourcePicture;
    QCOMPARE(source.pixel(StarX, StarY), Colour(0xFFFF00));
    QCOMPARE(source.pixel(StarX + 16, StarY + 8), Colour(0x767600));
    int lit = 0;
    // QMap iterates in key order, so the loop at the end walks from the centre outwards and can
    // check that brightness never rises.
    QMap<int, int> valueAtSquaredDistance;
    for (int y = 0; y < Picture::Height; ++y) {
        for (int x = 0; x < Picture::Width; ++x) {
            const int dx = x - StarX, dy = y - StarY, d2 = dx * dx + dy * dy;
            const Colour c = source.pixel(x, y);
            QCOMPARE(c != Black, d2 <= 320);
            if (c == Black)
                continue;
            ++lit;
            const int red = c >> 16, green = (c >> 8) & 0xFF, blue = c & 0xFF;
            QCOMPARE(red, green);
            QCOMPARE(blue, 0);
            // 17 squared is 289 and 18 squared 324, so with a limit of 320 the star reaches 17
            // pixels each way.
            QVERIFY(x >= 333 && x <= 367 && y >= 183 && y <= 217);
            // Pixels equally far from the centre must match, such as offsets (16, 8) and (8, 16),
            // both at 320.
            const auto known = valueAtSquaredDistance.constFind(d2);
            QVERIFY(known == valueAtSquaredDistance.cend() || *known == red);
            valueAtSquaredDistance[d2] = red;
        }
    }
    QCOMPARE(lit, BrightnessNorm);
    int previous = 255;
    for (int value : std::as_const(valueAtSquaredDistance)) {
        QVERIFY(value <= previous);
        previous = value;
    }
    // 118 is 0x76, the edge value already seen at offset (16, 8).
    QCOMPARE(previous, 118);
}

// The pictures carried in the resources are the ones the core makes.
void TestTrace::resourcesAreTheCorePictures()
{
    // A change to the core's pictures fails here until the resources are written anew.
    QVERIFY(lensqt::LoadPicture(lensqt::SourcePicturePath) == MakeSourcePicture());
    QVERIFY(lensqt::LoadPicture(lensqt::ReferencePicturePath) == MakeReferencePicture());
}

void TestTrace::referencePicture()
{
    const Picture reference = lensqt::LoadPicture(lensqt::ReferencePicturePath);
    const Picture &source = state.SourcePicture;
    for (int y = 0; y < Picture::Height; ++y) {
        for (int x = 0; x < Picture::Width; ++x) {
            const bool onAxis = x == StarX || y == StarY;
            const bool star = source.pixel(x, y) != Black;
            // The star covers the axes: where it is lit, its own colour is expected even on an
            // axis.
            const Colour expected = onAxis && !star ? 0x7F7F7F : source.pixel(x, y);
            QCOMPARE(reference.pixel(x, y), expected);
        }
    }
}

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
