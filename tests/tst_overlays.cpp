/*
 * Operates the form as a user would and compares the pixels on the display with the work picture,
 * to show that ring, disc and axes are drawn on the display alone. A new form is opened before
 * each test and each data row and dropped afterwards, because the pen's colour carries over from
 * one click to the next. Most tests set both scroll bars, click Button1 and grab the display. The
 * last ones follow the measured reading and its tooltip, which has to vanish as soon as it no
 * longer belongs to the lens position.
 */
#include "formfixture.h"

using namespace lens;

namespace {

const QRgb SilverRgb = qRgb(192, 192, 192);
const QRgb GrayRgb = qRgb(128, 128, 128);

// Where the display differs from the work picture, away from the axes and
// the disc box: the drawn ring.
QList<QPoint> RingPixels(const QImage &shown, const Picture &work, const QRect &discBox)
{
    QList<QPoint> ring;
    // Both axis lines are left out entirely, since axes and ring could not be told apart there. A
    // ring pixel that happens to have the colour of the picture beneath it is not counted.
    for (int y = 0; y < Picture::Height; ++y)
        for (int x = 0; x < Picture::Width; ++x)
            if (x != StarX && y != StarY && !discBox.contains(x, y) && shown.pixel(x, y) != Rgb(work.pixel(x, y)))
                ring << QPoint(x, y);
    return ring;
}

} // namespace

class TestOverlays : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each test function and each of
    // its data rows.
    void initTestCase();
    void init();
    void cleanup();
    void ringColourFollowsPen_data();
    void ringColourFollowsPen();
    void discAndAxes();
    void withoutAxesShowsWorkPicture();
    void axesBeforeAnyRun();
    void readingAfterRun_data();
    void readingAfterRun();
    void theoryTooltip_data();
    void theoryTooltip();

private:
    void runAt(int scrollX, int scrollY);
    FormFixture f;
};

void TestOverlays::initTestCase()
{
    // The readings are expected with a decimal comma, so the locale has to be set before the first
    // form is opened.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate")));
}

void TestOverlays::init()
{
    f.open();
    f.toProgram();
}

void TestOverlays::cleanup()
{
    // Destroying the form also discards its pen colour and scroll positions, so the next test
    // begins from the initial ones.
    f.form.reset();
}

void TestOverlays::runAt(int scrollX, int scrollY)
{
    // The bars are set before the click because the run measures where they stand; moving them
    // afterwards would drop the tooltip.
    f.form->ScrollBar1->setValue(scrollX);
    f.form->ScrollBar2->setValue(scrollY);
    ClickAsUser(f.form->Button1);
}

void TestOverlays::ringColourFollowsPen_data()
{
    // The ring takes whatever colour the pen was left with. A new form begins with silver, a run
    // or Button5 leaves gray, and Button6 sets silver again.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QRgb>("colour");
    QTest::addRow("first run") << QStringList{} << SilverRgb;
    QTest::addRow("second run") << QStringList{"Button1"} << GrayRgb;
    QTest::addRow("after Achsen") << QStringList{"Button5"} << GrayRgb;
    QTest::addRow("run, keine Achsen") << QStringList{"Button1", "Button6"} << SilverRgb;
}

// With the lens centred the dotted ring fills its box (255, 105)-(445, 295)
// without the right column and bottom row, and its gaps leave the picture.
void TestOverlays::ringColourFollowsPen()
{
    QFETCH(QStringList, before);
    QFETCH(QRgb, colour);
    for (const QString &name : before)
        ClickAsUser(name == "Button1" ? f.form->Button1 : name == "Button5" ? f.form->Button5 : f.form->Button6);
    // The earlier clicks just prepare the pen; the ring examined is the one this run draws.
    runAt(0, 0);

    const QImage shown = GrabDisplay(*f.form);
    const QList<QPoint> ring = RingPixels(shown, f.form->lensState().WorkBitmap, QRect(345, 195, 11, 11));
    QRect bounds;
    for (const QPoint &p : ring) {
        QCOMPARE(shown.pixel(p), colour);
        // The first union with an empty rectangle gives the pixel itself, so the bounds need no
        // starting value.
        bounds |= QRect(p, QSize(1, 1));
    }
    // The radius is 95 pixels: 350 - 95 = 255 on the left, and the right edge 445 is exclusive, so
    // 444 is the last column. Vertically it is 105 to 294 in the same way.
    QCOMPARE(bounds, QRect(QPoint(255, 105), QPoint(444, 294)));
    // A full one-pixel outline of this circle has 536 pixels; dots take a third.
    QVERIFY2(ring.size() > 100 && ring.size() < 300, qPrintable(QString::number(ring.size())));
}

void TestOverlays::discAndAxes()
{
    runAt(0, 0);
    const QImage shown = GrabDisplay(*f.form);
    const Picture &work = f.form->lensState().WorkBitmap;
    int silver = 0;
    for (int y = 195; y < 206; ++y) {
        for (int x = 345; x < 356; ++x) {
            const QRgb c = shown.pixel(x, y);
            // Inside the box a pixel is outline, gray or untouched picture; any other colour would
            // mean something else was drawn there.
            QVERIFY(c == SilverRgb || c == GrayRgb || c == Rgb(work.pixel(x, y)));
            silver += c == SilverRgb;
        }
    }
    QVERIFY(silver > 16);
    // One pixel off both axes, so the gray here belongs to the disc and not to a line crossing it.
    QCOMPARE(shown.pixel(351, 201), GrayRgb);
    // The vertical axis replaces the outline at the top and bottom of the disc.
    QCOMPARE(shown.pixel(350, 195), GrayRgb);
    QCOMPARE(shown.pixel(350, 205), GrayRgb);
    QVERIFY(shown.pixel(349, 195) == SilverRgb || shown.pixel(351, 195) == SilverRgb);
    // Just left of the box the horizontal axis goes on. The point two pixels right of the box and
    // off the axes shows the picture again.
    QCOMPARE(shown.pixel(344, 200), GrayRgb);
    QCOMPARE(shown.pixel(357, 201), Rgb(work.pixel(357, 201)));

    // Both axes begin at pixel 1 and run to the far edge, leaving the first pixel of the column
    // and of the row as it was.
    QCOMPARE(shown.pixel(StarX, 0), Rgb(work.pixel(StarX, 0)));
    for (int y = 1; y < Picture::Height; ++y)
        QCOMPARE(shown.pixel(StarX, y), GrayRgb);
    QCOMPARE(shown.pixel(0, StarY), Rgb(work.pixel(0, StarY)));
    for (int x = 1; x < Picture::Width; ++x)
        QCOMPARE(shown.pixel(x, StarY), GrayRgb);
}

void TestOverlays::withoutAxesShowsWorkPicture()
{
    runAt(-70, -20);
    ClickAsUser(f.form->Button6);
    const QImage shown = GrabDisplay(*f.form);
    const Picture &work = f.form->lensState().WorkBitmap;
    // Positions -70 and -20 are offsets -66 and -19. The box of 11 pixels reaches five to each
    // side of that centre, and outside it neither ring nor axes may remain.
    const QRect disc(StarX - 66 - 5, StarY - 19 - 5, 11, 11);
    for (int y = 0; y < Picture::Height; ++y)
        for (int x = 0; x < Picture::Width; ++x)
            if (!disc.contains(x, y))
                QCOMPARE(shown.pixel(x, y), Rgb(work.pixel(x, y)));
    QCOMPARE(shown.pixel(disc.center()), GrayRgb);
    // With no axis across it the outline is visible at the middle of the left side.
    QCOMPARE(shown.pixel(disc.left(), disc.center().y()), SilverRgb);
    QCOMPARE(f.form->PaintBox1->pen.colour, Silver);
}

void TestOverlays::axesBeforeAnyRun()
{
    ClickAsUser(f.form->Button5);
    const QImage shown = GrabDisplay(*f.form);
    const QImage &reference = f.form->Image2->image();
    QCOMPARE(shown.pixel(StarX, 0), reference.pixel(StarX, 0));
    // The reference picture has 127 here and the axis 128, so one grey level is enough to show
    // that the axis leaves out the topmost pixel.
    QCOMPARE(shown.pixel(StarX, 0), qRgb(127, 127, 127));
    QCOMPARE(shown.pixel(StarX, 10), GrayRgb);
    QCOMPARE(shown.pixel(StarX, StarY - 3), GrayRgb);
    QCOMPARE(shown.pixel(StarX + 3, StarY), GrayRgb);
    // Off the axes the reference picture is unchanged: without a run there is neither disc nor
    // ring.
    QCOMPARE(shown.pixel(StarX + 3, StarY + 3), reference.pixel(StarX + 3, StarY + 3));
    QCOMPARE(f.form->PaintBox1->pen.colour, Gray);
}

void TestOverlays::readingAfterRun_data()
{
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<QString>("reading");
    QTest::addRow("initial position") << -70 << -20 << "1,67";
    QTest::addRow("centred") << 0 << 0 << "10,73";
    QTest::addRow("far right") << 340 << 0 << "1,02";
}

void TestOverlays::readingAfterRun()
{
    QFETCH(int, scrollX);
    QFETCH(int, scrollY);
    QFETCH(QString, reading);
    runAt(scrollX, scrollY);
    QCOMPARE(f.form->Edit3->text(), reading);
    // The overlays never reach the work picture.
    QVERIFY(f.form->lensState().WorkBitmap == SingleTrace(scrollX, scrollY));
    // Switching the axes on and off must not change the number of lit pixels, from which the
    // brightness is measured.
    ClickAsUser(f.form->Button5);
    ClickAsUser(f.form->Button6);
    QCOMPARE(CountLitPixels(f.form->lensState().WorkBitmap), CountLitPixels(SingleTrace(scrollX, scrollY)));
}

void TestOverlays::theoryTooltip_data()
{
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<QString>("theory");
    QTest::addRow("initial position")
        << -70 << -20
        << "gemessen 1,67 · exakt (Sternscheibe) 1,65 · punktförmige Quelle 1,64 · mit der Linse des Programms 1,66";
    QTest::addRow("centred")
        << 0 << 0
        << "gemessen 10,73 · exakt (Sternscheibe) 10,66 · punktförmige Quelle unendlich · "
           "mit der Linse des Programms 10,64";
    QTest::addRow("far right")
        << 340 << 0
        << "gemessen 1,02 · exakt (Sternscheibe) 1,01 · punktförmige Quelle 1,01 · mit der Linse des Programms 1,03";
}

// The reading's tooltip holds the theory for the position measured, and
// only as long as the reading belongs to it.
void TestOverlays::theoryTooltip()
{
    QFETCH(int, scrollX);
    QFETCH(int, scrollY);
    QFETCH(QString, theory);
    // Before any run there is no reading and so no theory to show.
    QCOMPARE(f.form->Edit3->toolTip(), QString());
    runAt(scrollX, scrollY);
    QCOMPARE(f.form->Edit3->toolTip(), theory);

    QString duringWait;
    // Has to be set up before the click, as it looks at the field while the run is still going on.
    // The text is then "wait" and the tooltip already empty, so the old theory never stands beside
    // an unfinished measurement.
    AtPump(1, [&] { duringWait = f.form->Edit3->text() + '|' + f.form->Edit3->toolTip(); });
    f.form->Button1->click();
    QCOMPARE(duringWait, QStringLiteral("wait|"));
    QCOMPARE(f.form->Edit3->toolTip(), theory);

    // Button3 ends the reading's validity, and a new run at the same position brings back the same
    // text.
    ClickAsUser(f.form->Button3);
    QCOMPARE(f.form->Edit3->toolTip(), QString());
    ClickAsUser(f.form->Button1);
    QCOMPARE(f.form->Edit3->toolTip(), theory);
    // One step on either bar is enough to drop the tooltip. The horizontal one goes down because
    // the last row already stands at the right end, 340, where a step up would change nothing.
    f.form->ScrollBar1->setValue(scrollX - 1);
    QCOMPARE(f.form->Edit3->toolTip(), QString());
    ClickAsUser(f.form->Button1);
    QVERIFY(!f.form->Edit3->toolTip().isEmpty());
    f.form->ScrollBar2->setValue(scrollY + 1);
    QCOMPARE(f.form->Edit3->toolTip(), QString());
}

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
