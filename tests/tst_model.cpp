/*
 * Checks the lens model without a window: rounding, the way from scroll positions to pixel offsets
 * and back, the deflection table, the picture's edge rules and its view as a QImage. The
 * conversions are tested as plain functions against rows of values. The table tests hand a
 * LensState and a counting canvas to ResetModel and then read what it left in the state. Each test
 * builds its own objects, so none depends on another having run.
 */
#include "lensqt/imageview.h"
#include "referencerows.h"
#include "testcanvas.h"

#include <QImage>
#include <QtTest>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace lens;

class TestModel : public QObject {
    Q_OBJECT
private slots:
    void roundsToNearestEven_data();
    void roundsToNearestEven();
    void roundingOutOfRangeThrows_data();
    void roundingOutOfRangeThrows();
    void positionToOffset_data();
    void positionToOffset();
    void offsetToPositionComesBack();
    void positionsAt_data();
    void positionsAt();
    void positionsAtLandOnThePixel();
    void tableReferenceValues_data();
    void tableReferenceValues();
    void tableShape();
    void resetModelIsRepeatable();
    void pictureRules();
    void qimageWrapsPictureWithoutCopy();
};

// A half goes to the even neighbour: 0.5 and -0.5 become 0, while 1.5 and 2.5 both become 2. The
// last two rows are the outermost values that still fit an int; 2147483647.4 is rounded down onto
// the maximum.
void TestModel::roundsToNearestEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::addRow("half to zero") << 0.5 << 0;
    QTest::addRow("one and a half up") << 1.5 << 2;
    QTest::addRow("two and a half down") << 2.5 << 2;
    QTest::addRow("negative half") << -0.5 << 0;
    QTest::addRow("negative two and a half") << -2.5 << -2;
    QTest::addRow("below half") << 94.4999 << 94;
    QTest::addRow("int32 max") << 2147483647.4 << std::numeric_limits<int>::max();
    QTest::addRow("int32 min") << -2147483648.0 << std::numeric_limits<int>::min();
}

void TestModel::roundsToNearestEven()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(RoundToInt(value), expected);
}

void TestModel::roundingOutOfRangeThrows_data()
{
    QTest::addColumn<double>("value");
    // This half lies between 2147483647 and the even 2147483648, so it is rounded up and out of
    // the range.
    QTest::addRow("just above int32") << 2147483647.5;
    QTest::addRow("just below int32") << -2147483649.0;
    QTest::addRow("infinity") << std::numeric_limits<double>::infinity();
    // NaN is false in every ordered comparison, so a check that merely asks for too large or too
    // small would let it through.
    QTest::addRow("nan") << std::nan("");
}

void TestModel::roundingOutOfRangeThrows()
{
    QFETCH(double, value);
    QVERIFY_THROWS_EXCEPTION(std::range_error, RoundToInt(value));
}

void TestModel::positionToOffset_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("offset");
    // The rows share a ratio of 0.95: 340 becomes 323 and 120 becomes 114. For 70 that gives 66.5,
    // which goes to the even 66, so the rounding rule decides where the initial lens stands.
    QTest::addRow("right end") << 340 << 323;
    QTest::addRow("left end") << -340 << -323;
    QTest::addRow("bottom") << 120 << 114;
    QTest::addRow("top") << -120 << -114;
    QTest::addRow("initial x") << -70 << -66;
    QTest::addRow("initial y") << -20 << -19;
    QTest::addRow("centre") << 0 << 0;
}

void TestModel::positionToOffset()
{
    QFETCH(int, position);
    QFETCH(int, offset);
    QCOMPARE(PositionToOffset(position), offset);
}

// Every offset a scroll bar reaches, and one beyond, comes back as itself.
void TestModel::offsetToPositionComesBack()
{
    // The round trip holds in this direction alone. There are more positions than offsets, so
    // several positions share one pixel and cannot all come back.
    for (int offset = -PositionToOffset(ScrollLimitX) - 1; offset <= PositionToOffset(ScrollLimitX) + 1; ++offset)
        QCOMPARE(PositionToOffset(OffsetToPosition(offset)), offset);
    // Offset 95 has an exact counterpart. Offset -66 is reached from -69 (-65.55) as well as from
    // -70 (-66.5); the answer has to be -70, the initial position.
    QCOMPARE(OffsetToPosition(95), 100);
    QCOMPARE(OffsetToPosition(-66), -70);
}

void TestModel::positionsAt_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<int>("scrollY");
    // Coordinates name a point in the picture, and a pixel's centre lies half a pixel in. 284.5 is
    // 350 - 66 + 0.5, which leads back to scroll position -70.
    QTest::addRow("the star's pixel") << 350.5 << 200.5 << 0 << 0;
    QTest::addRow("the initial lens pixel") << 284.5 << 181.5 << -70 << -20;
    QTest::addRow("one radius right and down") << 445.5 << 295.5 << 100 << 100;
    QTest::addRow("the corner, held") << 0.0 << 0.0 << -340 << -120;
    // 1e12 does not fit an int, so it has to be held to the limits before it is turned into one.
    QTest::addRow("far beyond, held") << 1e12 << -1e12 << 340 << -120;
}

void TestModel::positionsAt()
{
    QFETCH(double, x);
    QFETCH(double, y);
    const ScrollPositions at = PositionsAt(x, y);
    QTEST(at.x, "scrollX");
    QTEST(at.y, "scrollY");
}

// Anywhere inside a pixel the lens lands on that pixel.
void TestModel::positionsAtLandOnThePixel()
{
    for (const int pixel : {0, 1, -1, 47, -66, 200, -300})
        for (const double within : {0.01, 0.25, 0.5, 0.75, 0.99}) {
            // The third keeps y within the vertical limit of 114 pixels: 200 leads to -66 and -300
            // to 100. Integer division cuts towards zero for either sign, so both ways of writing
            // the quotient agree.
            const ScrollPositions at = PositionsAt(StarX + pixel + within, StarY - pixel / 3 + within);
            QCOMPARE(PositionToOffset(at.x), pixel);
            QCOMPARE(PositionToOffset(at.y), -pixel / 3);
        }
}

void TestModel::tableReferenceValues_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("entry");
    // Each reference row becomes a test row named by its radius, so a failure tells which entry is
    // off.
    for (const reference::TableRow &row : reference::TableRows)
        QTest::addRow("r=%d", row.radius) << row.radius << row.entry;
}

void TestModel::tableReferenceValues()
{
    QFETCH(int, radius);
    QFETCH(int, entry);
    LensState state;
    CountingCanvas display;
    ResetModel(state, display);
    QCOMPARE(state.DeflectionTable[radius], entry);
}

void TestModel::tableShape()
{
    LensState state;
    // Offsets other than zero, so that the zeros found after the reset prove it put the lens back.
    state.LensOffsetX = 17;
    state.LensOffsetY = -5;
    CountingCanvas display;
    ResetModel(state, display);
    const auto &table = state.DeflectionTable;
    // The rise is required from radius 12 on. Up to TracedRadius the entries from 1 hold a traced
    // value, and beyond it each one is NoRay.
    for (int r = 12; r < TracedRadius; ++r)
        QVERIFY2(table[r] < table[r + 1], qPrintable(QString("not rising at r=%1").arg(r)));
    for (int r = 1; r <= TracedRadius; ++r)
        QVERIFY(table[r] != NoRay);
    for (int r = TracedRadius + 1; r < TableSize; ++r)
        QCOMPARE(table[r], NoRay);
    QCOMPARE(state.LensOffsetX, 0);
    QCOMPARE(state.LensOffsetY, 0);
    QCOMPARE(display.refreshes, 1);
    // The steps of the last ray, r = 540: xi = 270, alpha = 1/30.
    QCOMPARE(state.RayAngle, std::atan(0.54));
    QVERIFY(std::abs(state.ImpactParameter - 270) < 1e-9);
    QVERIFY(std::abs(state.DeflectionAngle - 1.0 / 30) < 1e-12);
    QCOMPARE(RoundToInt(state.SourceRadius), table[TracedRadius]);
}

void TestModel::resetModelIsRepeatable()
{
    LensState state = FreshState();
    CountingCanvas display;
    ResetModel(state, display);
    const DeflectionTableType first = state.DeflectionTable;
    // Blanks the work picture so that the second reset has something to restore. Its end state has
    // to come from the source picture, not from what the first reset left.
    state.WorkBitmap = Picture();
    ResetModel(state, display);
    QVERIFY(state.DeflectionTable == first);
    QVERIFY(state.WorkBitmap == state.SourcePicture);
}

void TestModel::pictureRules()
{
    Picture picture;
    picture.setPixel(3, 4, 0x123456);
    QCOMPARE(picture.pixel(3, 4), Colour(0x123456));
    // Reading outside the 700 by 400 pixels gives InvalidColour, while an untouched pixel inside
    // is black, so the two can be told apart.
    QCOMPARE(picture.pixel(-1, 0), InvalidColour);
    QCOMPARE(picture.pixel(700, 5), InvalidColour);
    QCOMPARE(picture.pixel(5, 400), InvalidColour);
    QCOMPARE(picture.pixel(699, 399), Black);

    // Writing outside has to leave the whole picture unchanged. An index that is not checked could
    // land in a neighbouring row.
    const Picture before = picture;
    picture.setPixel(700, 0, 0xFFFFFF);
    picture.setPixel(0, -1, 0xFFFFFF);
    QVERIFY(picture == before);

    // InvalidColour is not stored and not ignored either: the pixel turns black, so a read inside
    // the picture does not return it afterwards.
    picture.setPixel(3, 4, InvalidColour);
    QCOMPARE(picture.pixel(3, 4), Black);
}

void TestModel::qimageWrapsPictureWithoutCopy()
{
    Picture picture;
    picture.setPixel(10, 20, 0xC0C0C0);
    const QImage view = lensqt::ImageView(picture);
    // Equal addresses prove that the image uses the picture's own memory, so the picture has to
    // outlive the view. constBits is used because it never detaches, which would make the copy
    // this rules out.
    QCOMPARE(view.constBits(), reinterpret_cast<const uchar *>(picture.bits()));
    QCOMPARE(view.pixel(10, 20), qRgb(192, 192, 192));
    QCOMPARE(view.pixel(0, 0), qRgb(0, 0, 0));
}

// No GUI application is needed, as a QImage works without one, so this runs where there is no
// display.
QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
