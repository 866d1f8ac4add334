// What the page adds around a passage: the tone's pitch, the earlier passes
// kept on a common axis with their peaks, and the pupil view, which shows
// the theory only once the passage is over.

#include "lens/brightness.h"
#include "lens/constants.h"
#include "lens/model.h"
#include "lens/passes.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace lens;

namespace {

// Neither value is a finite reading, yet they part ways in the tone: infinity is held at the
// ceiling, NaN is silent.
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// x is in whole pixels, and the texts show a hundredth of it: 10 appears as 0,10.
struct Step {
    int x;
    double brightness;
};
using Steps = std::vector<Step>;

// Fills just the fields these tests depend on. offsetX is derived from x so that the two agree,
// and the three exact values are equal, so no test here can tell them apart by a reading.
Reading ReadingAt(const Step &step, double finiteSource = 1)
{
    Reading r;
    r.at.x = step.x;
    r.offsetX = PositionToOffset(step.x);
    r.brightness = step.brightness;
    r.exact = {finiteSource, finiteSource, finiteSource};
    return r;
}

// A passage of a picture other than the star: the flag is false and no exact curves are handed
// over, so its charts have no theory. A scrollY of -50 shows as y = 0,50, with the sign turned.
LightCurve PictureCurve(int scrollY, const Steps &steps, const Texts &texts = Texts("de", ","))
{
    LightCurve curve(texts, {scrollY, false, 12345, "„Gitter“"});
    for (const Step &step : steps)
        curve.add(ReadingAt(step));
    return curve;
}

// Sampled once, on the first call, and kept until the program ends, so every curve built on it can
// go on using it. The -20 must match the scrollY of the star passages below.
const ExactCurves &StarCurves()
{
    static const ExactCurves curves = [] {
        ExactCurves c(-20);
        c.sampleAll();
        return c;
    }();
    return curves;
}

// Keeps the legend's order, so comparing the names checks the order as well.
QStringList Names(const std::vector<Series> &legend)
{
    QStringList names;
    for (const Series &series : legend)
        names << QString::fromStdString(series.name);
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestPasses : public QObject {
    Q_OBJECT
private slots:
    void tone_data();
    void tone();
    void peaks_data();
    void peaks();
    void history();
    void commonAxis();
    void pupilView();
    void emptyPupilChart();
    void toolUnchanged();
};

// The pitch is 220 Hz times the square root of the amplification: four times the light is one
// octave up. It stops at 64, where 220 * 8 = 1760 Hz, three octaves above the tone without a lens.
void TestPasses::tone_data()
{
    QTest::addColumn<double>("amplification");
    QTest::addColumn<double>("hertz");
    QTest::addRow("no lens") << 1.0 << 220.0;
    QTest::addRow("four times") << 4.0 << 440.0;
    QTest::addRow("dimmer") << 0.25 << 110.0;
    QTest::addRow("just below the ceiling") << 63.0 << 220 * std::sqrt(63.0);
    QTest::addRow("the ceiling") << 64.0 << 1760.0;
    QTest::addRow("beyond it") << 500.0 << 1760.0;
    QTest::addRow("infinite") << Infinity << 1760.0;
    // A frequency of 0 means silence.
    QTest::addRow("nothing lit") << 0.0 << 0.0;
    QTest::addRow("not a number") << NaN << 0.0;
}

void TestPasses::tone()
{
    QFETCH(double, amplification);
    QFETCH(double, hertz);
    // QCOMPARE allows doubles a small relative error, which is no allowance at all against 0: the
    // silent rows need exactly 0.
    QCOMPARE(ToneFrequency(amplification), hertz);
}

// The largest finite reading, the first of equal ones; none without one.
void TestPasses::peaks_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("label");
    QTest::addRow("a rise and a fall") << Steps{{-2, 1.5}, {-1, 3.25}, {0, 2}} << "Höchster Wert bei y = 0,50: 3,25 (x = -0,01)."
                                       << "y = 0,50: Spitze 3,25";
    // A later reading must be strictly larger to take over.
    QTest::addRow("equal peaks: the first") << Steps{{10, 2}, {11, 2}} << "Höchster Wert bei y = 0,50: 2,00 (x = 0,10)."
                                            << "y = 0,50: Spitze 2,00";
    // Every comparison with NaN is false, so a search that started from the first reading
    // unchecked would never leave it.
    QTest::addRow("past a gap") << Steps{{5, NaN}, {6, 1.1}} << "Höchster Wert bei y = 0,50: 1,10 (x = 0,06)."
                                << "y = 0,50: Spitze 1,10";
    QTest::addRow("nothing finite") << Steps{{5, NaN}} << "" << "";
}

void TestPasses::peaks()
{
    QFETCH(Steps, steps);
    QFETCH(QString, sentence);
    QFETCH(QString, label);
    const Texts texts("de", ",");
    const LightCurve curve = PictureCurve(-50, steps, texts);
    QCOMPARE(QString::fromStdString(PeakSentence(texts, curve.peak())), sentence);
    QCOMPARE(QString::fromStdString(PeakLabel(texts, curve.peak())), label);
    const PassHistory none;
    // Handing over a history, even an empty one, is what asks for the peaks; with nothing earlier
    // kept, the current sentence stands alone.
    QCOMPARE(QString::fromStdString(curve.peaks({ChartView::Detailed, true, &none})), sentence);
}

// Passes kept oldest first, empty ones not at all, the oldest let go past
// the most kept; each with its own colour, and cleared at once.
void TestPasses::history()
{
    PassHistory history;
    history.keep(PictureCurve(-20, {}));
    QCOMPARE(history.size(), 0);
    // Pass k has scrollY -10 k and its peak k at x = 0. Six are offered and five kept, so k = 1
    // drops out and the front is k = 2 with -20.
    for (int k = 1; k <= PassHistory::MostKept + 1; ++k)
        history.keep(PictureCurve(-10 * k, {{0, double(k)}, {1, 0.5}}));
    QCOMPARE(history.size(), PassHistory::MostKept);
    QCOMPARE(history.passes().front().passage.scrollY, -20);
    QCOMPARE(history.passes().back().peak.reading, double(PassHistory::MostKept + 1));
    QCOMPARE(history.passes().back().measured, std::vector<double>({6, 0.5}));
    QCOMPARE(history.highest(), 6.0);

    // This passage is drawn but not kept, so it must not appear among the earlier ones.
    const LightCurve now = PictureCurve(-5, {{0, 1.2}});
    const LightCurveLayout layout = now.layout({ChartView::Detailed, true, &history});
    QCOMPARE(int(layout.earlier.size()), PassHistory::MostKept);
    QSet<Rgb> colours;
    for (const Series &series : layout.earlier)
        colours.insert(series.look.colour);
    // The set drops duplicates: a full count proves the colours distinct, and the next check keeps
    // them apart from the current curve's.
    QCOMPARE(colours.size(), PassHistory::MostKept);
    QVERIFY(!colours.contains(LightCurvePalette::Measured));
    QCOMPARE(Names(layout.legend).mid(Names(layout.legend).size() - 2),
             QStringList({"y = 0,50: Spitze 5,00", "y = 0,60: Spitze 6,00"}));
    // The sentence speaks of the current passage, although the kept ones reach 6.
    QCOMPARE(QString::fromStdString(layout.peak), QStringLiteral("Höchster Wert bei y = 0,05: 1,20 (x = 0,00)."));
    QVERIFY2(QString::fromStdString(layout.description)
                 .endsWith("Frühere Vorbeiflüge: y = 0,20: Spitze 2,00, y = 0,30: Spitze 3,00, y = 0,40: Spitze 4,00, "
                           "y = 0,50: Spitze 5,00, y = 0,60: Spitze 6,00."),
             layout.description.c_str());

    history.clear();
    QCOMPARE(history.size(), 0);
    // Without passes the highest value falls back to 1, the brightness without a lens, not to 0.
    QCOMPARE(history.highest(), 1.0);
}

// Three heights on one axis: the top follows the highest pass in either
// view, whichever came first.
void TestPasses::commonAxis()
{
    PassHistory history;
    // The highest comes first on purpose: taking the latest pass would give ceil(2.3 * 1.15) = 3
    // instead of ceil(8.28) = 9.
    history.keep(PictureCurve(-20, {{0, 7.2}}));
    history.keep(PictureCurve(-50, {{0, 2.3}}));
    const LightCurve low = PictureCurve(-100, {{0, 1.4}});
    // Alone, the low pass gets ceil(1.4 * 1.15) = ceil(1.61) = 2.
    QCOMPARE(low.layout().upper.high, 2.0);
    for (ChartView view : {ChartView::Detailed, ChartView::Pupil})
        QCOMPARE(low.layout({view, true, &history}).upper.high, std::ceil(7.2 * 1.15));
}

// One panel in plain words, the measured dots and the disc's curve only
// once the theory is shown, and a range that does not give it away first.
void TestPasses::pupilView()
{
    const Texts texts("de", ",");
    LightCurve curve(texts, {-20, true, BrightnessNorm, {}}, StarCurves());
    // The reading carries an exact value of its own, so the chart has theory to hold back.
    curve.add(ReadingAt({-340, 1.1}, 1.05));
    const PassHistory none;
    const LightCurveLayout before = curve.layout({ChartView::Pupil, false, &none});
    QVERIFY(!before.residuals);
    QVERIFY(before.exact.empty());
    QVERIFY(before.marks.empty());
    QCOMPARE(Names(before.legend), QStringList({"gemessen"}));
    // The top follows the reading, ceil(1.1 * 1.15) = 2. A top taken from the exact curve would
    // betray the coming peak.
    QCOMPARE(before.upper.high, 2.0);
    QCOMPARE(QString::fromStdString(before.x.title),
             QStringLiteral("x: wie weit die Linse links oder rechts vom Stern steht (in Einstein-Radien)"));
    QCOMPARE(QString::fromStdString(before.note),
             QStringLiteral("Abstand der Linse vom Stern: √(x² + y²), hier mit y = 0,20"));
    // The description has to keep quiet too, or it would tell in words what the chart hides.
    QVERIFY(!QString::fromStdString(before.description).contains("exakt"));

    // The same curve with just the flag changed: showing the theory needs no new readings.
    const LightCurveLayout after = curve.layout({ChartView::Pupil, true, &none});
    QCOMPARE(int(after.exact.size()), 1);
    QCOMPARE(after.exact[0].which, ExactKind::Disc);
    QCOMPARE(Names(after.legend), QStringList({"gemessen", "Theorie"}));
    // Now the disc's curve has to fit as well, so its highest point sets the top, with the same 15
    // percent of headroom and rounding up.
    QCOMPARE(after.upper.high, std::ceil(StarCurves().highest() * 1.15));

    // No theory for any other picture, shown or not.
    const LightCurveLayout grid = PictureCurve(-20, {{0, 3}}).layout({ChartView::Pupil, true, &none});
    QVERIFY(grid.exact.empty());
    QCOMPARE(QString::fromStdString(grid.upper.title),
             QStringLiteral("Helligkeit: so viel heller wird das Bild durch die Linse"));

    // This passage has no readings yet; the note depends on scrollY and the language alone.
    const LightCurveLayout english =
        LightCurve(Texts("en", "."), {-20, true, BrightnessNorm, {}}, StarCurves()).layout({ChartView::Pupil, true, &none});
    QCOMPARE(QString::fromStdString(english.note),
             QStringLiteral("Distance of the lens from the star: √(x² + y²), here with y = 0.20"));
}

// Before any passage the title already speaks of the star, not of the picture. Leaving out the
// view gives the detailed chart with its residuals.
void TestPasses::emptyPupilChart()
{
    const LightCurveLayout pupil = EmptyLightCurveLayout(Texts("de", ","), ChartView::Pupil);
    QVERIFY(!pupil.residuals);
    QCOMPARE(QString::fromStdString(pupil.upper.title),
             QStringLiteral("Helligkeit: so viel heller wird der Stern durch die Linse"));
    QVERIFY(EmptyLightCurveLayout(Texts("de", ",")).residuals);
}

// Without a history the detailed view is the tool's chart: no peaks, no
// earlier curves, the three exact lines.
void TestPasses::toolUnchanged()
{
    LightCurve curve(Texts("de", ","), {-20, true, BrightnessNorm, {}}, StarCurves());
    curve.add(ReadingAt({0, 5}, 5.1));
    // Called without options, layout takes the tool's path; the page's call below differs in
    // passing a history.
    const LightCurveLayout tool = curve.layout();
    QVERIFY(tool.earlier.empty());
    QVERIFY(tool.peak.empty());
    QCOMPARE(int(tool.exact.size()), 3);
    QCOMPARE(tool.description, curve.description());
    QVERIFY(!QString::fromStdString(tool.description).contains("Höchster"));
    const PassHistory none;
    const LightCurveLayout page = curve.layout({ChartView::Detailed, true, &none});
    QCOMPARE(Names(page.legend), Names(tool.legend));
    QCOMPARE(page.upper.high, tool.upper.high);
    // The peak sentence is appended after a space and is the sole difference in the text. An empty
    // history must leave the legend and the axis as they were.
    QCOMPARE(page.description, tool.description + " Höchster Wert bei y = 0,20: 5,00 (x = 0,00).");
}

// The tests work on plain values and need no application object, so this main creates none.
QTEST_APPLESS_MAIN(TestPasses)
#include "tst_passes.moc"
