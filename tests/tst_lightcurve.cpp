// The light curve's layout, which the tool and the page both draw: its
// ranges and ticks, the marks where the track crosses the Einstein ring and
// the star's rim, the legend, and every text, the description with the
// deviations' signs included.

#include "lens/brightness.h"
#include "lens/constants.h"
#include "lens/lightcurve.h"
#include "lens/model.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <map>

using namespace lens;

namespace {

// QCOMPARE takes two infinities of the same sign as equal, so this can stand as an expected value.
constexpr double Infinity = std::numeric_limits<double>::infinity();
// Marks an exact value that a step does not have, as with the pictures other than the star.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A measured step with the exact values it is compared with; the layout
// takes them as given.
struct Step {
    // The field order matters because the rows fill it by position: measured, disc, own lens, then
    // point source and x. Most rows give just the first three and leave the lens at x = 0.
    double brightness;
    double finiteSource;
    double ownLens;
    double pointSource = 1;
    int x = 0;
};
using Steps = std::vector<Step>;

// The exact values change order on the way: Step puts the point source fourth, r.exact takes it
// first. The pixel offset is derived from x here so that both always name the same place, for
// example x = -70 and offset -66.
Reading ReadingOf(const Step &step)
{
    Reading r;
    r.at.x = step.x;
    r.offsetX = PositionToOffset(step.x);
    r.brightness = step.brightness;
    r.exact = {step.pointSource, step.finiteSource, step.ownLens};
    return r;
}

// The exact curves take a while a height: each is sampled once.
const ExactCurves &CurvesAt(int scrollY)
{
    // A std::map leaves its elements where they are when others are inserted, so a reference
    // handed out earlier stays valid when another height is added. A container that moves its
    // elements would break callers that keep the reference.
    static std::map<int, ExactCurves> kept;
    auto found = kept.find(scrollY);
    if (found == kept.end()) {
        // Sampling happens in the map, right after insertion, so a height found later is complete
        // and can go straight to a star's LightCurve, which rejects half-sampled curves.
        found = kept.emplace(scrollY, ExactCurves(scrollY)).first;
        found->second.sampleAll();
    }
    return found->second;
}

// Builds the star's chart and feeds it the steps in order, so the last one given is the one the
// description reports. The height is used twice, for the curve and for its exact curves, because
// the constructor throws when the two differ.
LightCurve StarCurve(int scrollY, const Steps &steps = {}, const Texts &texts = Texts("de", ","))
{
    LightCurve curve(texts, {scrollY, true, BrightnessNorm, {}}, CurvesAt(scrollY));
    for (const Step &step : steps)
        curve.add(ReadingOf(step));
    return curve;
}

// The counterpart without exact curves. The norm 12345 and the name „Gitter“ are made up to be
// recognised again in the legend and in the title.
LightCurve PictureCurve(int scrollY, const Steps &steps = {}, const Texts &texts = Texts("de", ","))
{
    LightCurve curve(texts, {scrollY, false, 12345, "„Gitter“"});
    for (const Step &step : steps)
        curve.add(ReadingOf(step));
    return curve;
}

// Turns the ticks into a list of strings, so that one comparison covers their number, order and
// formatting, and a failure names the differing label.
QStringList Labels(const Axis &axis)
{
    QStringList labels;
    for (const Tick &tick : axis.ticks)
        labels << QString::fromStdString(tick.label);
    return labels;
}

// Takes the names in legend order; the order is part of what the tests compare.
QStringList Names(const std::vector<Series> &legend)
{
    QStringList names;
    for (const Series &series : legend)
        names << QString::fromStdString(series.name);
    return names;
}

// The layout holds its texts as UTF-8 in std::string. They are decoded here, as the umlauts and
// quotation marks would otherwise not match the expected QString.
QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// Lets Steps be the type of a test data column. The macro specialises a Qt template and therefore
// has to stand outside the namespace that holds the type.
Q_DECLARE_METATYPE(Steps)

class TestLightCurve : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order declared here. One ending in _data is no test of
    // its own: it supplies the rows for the slot with the same name.
    void exactCurvesInSlices();
    void starNeedsItsCurves();
    void tickSteps_data();
    void tickSteps();
    void positionAxis();
    void upperRange_data();
    void upperRange();
    void residualRange_data();
    void residualRange();
    void marksAndLegend_data();
    void marksAndLegend();
    void texts_data();
    void texts();
    void emptyChart();
    void description_data();
    void description();
};

void TestLightCurve::exactCurvesInSlices()
{
    // There are four samples to a pixel plus one for the closing end. The sweep runs from offset
    // -323 to 323, which is 646 pixels, so 4 * 646 + 1 = 2585 samples.
    const ExactCurves &whole = CurvesAt(0);
    const int steps = PositionToOffset(SweepLastX) - PositionToOffset(SweepFirstX);
    QCOMPARE(whole.size(), 4 * steps + 1);
    QCOMPARE(whole.positions().front(), PositionToOffset(SweepFirstX) / EinsteinRadius);
    // Four samples further on the lens has moved by exactly one pixel. Positions are kept in
    // Einstein radii, hence the division.
    QCOMPARE(whole.positions()[4], (PositionToOffset(SweepFirstX) + 1) / EinsteinRadius);
    // The point source is infinite with the lens on the star, the discs not.
    const int centre = 2 * steps;
    // Sample 1292 lies at -323 + 1292 / 4 = 0. Quarters are exact in binary, so the lens stands
    // exactly on the star and not merely near it.
    QCOMPARE(whole.positions()[centre], 0.0);
    QCOMPARE(whole.pointSource()[centre], Infinity);
    // The maximum leaves the point source out. Were it included, its infinity would leave the
    // upper axis without a finite top.
    QCOMPARE(whole.highest(), std::max(whole.finiteSource()[centre], whole.ownLens()[centre]));

    ExactCurves sliced(0);
    // Starts at one because the call that completes the sampling ends the loop without being
    // counted. With 2585 samples there are three slices of 700 and a last one of 485, four in all.
    int slices = 1;
    while (!sliced.sample(700))
        ++slices;
    QCOMPARE(slices, (whole.size() + 699) / 700);
    // Sampling on after the end still reports completion and adds nothing, as the unchanged count
    // below shows.
    QVERIFY(sliced.sample(700));
    QCOMPARE(sliced.sampled(), whole.size());
    // Compares both ends, a quarter pixel past the start, the centre and its left neighbour with a
    // direct calculation, so a slip at the border of a slice or in the quarter steps would shift
    // the later values and show.
    for (int k : {0, 1, centre - 1, centre, whole.size() - 1}) {
        const ExactAmplifications at = ExactAt(PositionToOffset(SweepFirstX) + k / 4.0, 0);
        QCOMPARE(sliced.pointSource()[k], at.pointSource);
        QCOMPARE(sliced.finiteSource()[k], at.finiteSource);
        QCOMPARE(sliced.ownLens()[k], at.ownLens);
    }
    QCOMPARE(sliced.highest(), whole.highest());
}

void TestLightCurve::starNeedsItsCurves()
{
    const Texts texts;
    // A star's curve is refused in three cases: without exact curves, with curves sampled just
    // halfway, and with complete curves that belong to another height.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, LightCurve(texts, {0, true, BrightnessNorm, {}}));
    ExactCurves half(0);
    half.sample(half.size() / 2);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, LightCurve(texts, {0, true, BrightnessNorm, {}}, half));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, LightCurve(texts, {-20, true, BrightnessNorm, {}}, CurvesAt(0)));
    // Any other picture has none: exact curves given are ignored.
    const LightCurve picture(texts, {0, false, 500, "„Gitter“"}, CurvesAt(0));
    QCOMPARE(picture.exact().size(), 0);
    // At height 0 the exact curves rise above 10 and would push the top beyond 12. A top of 2
    // therefore proves that they were left out: the least value 1 times 1.15 is rounded up to 2.
    QCOMPARE(picture.layout().upper.high, 2.0);
}

// The step is the smallest of 1, 2 or 5 times a power of ten that covers the span in at most eight
// steps. A span of 17 needs at least 17 / 8 = 2.125, so 2 is too small and 5 is taken; 1234 needs
// 154.25 and gets 200. An empty span falls back to 1, which keeps callers from stepping by zero.
void TestLightCurve::tickSteps_data()
{
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("step");
    QTest::addRow("the least residual range") << 7.0 << 1.0;
    QTest::addRow("eight ones") << 8.0 << 1.0;
    QTest::addRow("just past eight") << 8.5 << 2.0;
    QTest::addRow("eight twos") << 16.0 << 2.0;
    QTest::addRow("past eight twos") << 17.0 << 5.0;
    QTest::addRow("eight fives") << 40.0 << 5.0;
    QTest::addRow("past eight fives") << 41.0 << 10.0;
    QTest::addRow("hundreds") << 1234.0 << 200.0;
    QTest::addRow("below one") << 0.3 << 0.05;
    QTest::addRow("nothing") << 0.0 << 1.0;
}

void TestLightCurve::tickSteps()
{
    QFETCH(double, span);
    QFETCH(double, step);
    // Eight is the limit on steps, not on ticks: a span of 8 in ones can carry nine ticks when
    // both ends fall on one.
    QCOMPARE(TickStep(span, 8), step);
}

void TestLightCurve::positionAxis()
{
    const Axis x = StarCurve(-20).layout().x;
    // The axis reaches 0.05 beyond the outermost lens positions on both sides, to about 3.455. The
    // first half step inside is therefore -3.0, as -3.5 already lies outside.
    QCOMPARE(x.low, -323 / EinsteinRadius - 0.05);
    QCOMPARE(x.high, 323 / EinsteinRadius + 0.05);
    // Thirteen ticks in halves of a radius, more than the eight steps that bound the residual
    // axis. The centre is written without a minus sign.
    QCOMPARE(Labels(x), QStringList({"-3,0", "-2,5", "-2,0", "-1,5", "-1,0", "-0,5", "0,0", "0,5", "1,0", "1,5",
                                     "2,0", "2,5", "3,0"}));
    QCOMPARE(x.ticks[1].value, -2.5);
    QCOMPARE(Text(x.title), QStringLiteral("Linsenposition x in Einstein-Radien (Versatz in Pixeln / 94,868)"));
}

// The top: the highest finite exact disc sample or measured value, at
// least 1, times 1.15 rounded up; ticks in ones, above 12 in twos.
void TestLightCurve::upperRange_data()
{
    QTest::addColumn<bool>("star");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<double>("top");
    QTest::addColumn<QString>("lastLabel");
    // Taken from the curves themselves instead of being written down, so the expected top follows
    // the same sampling as the layout.
    const double highestAtCentre = CurvesAt(0).highest();
    // Keeps the first row meaningful: with a peak near 10.66 the top is 1.15 * 10.66 = 12.26,
    // rounded up to 13, so ticks go in twos and the last one is 12, below the top.
    QVERIFY(highestAtCentre > 10 && highestAtCentre < 12);
    QTest::addRow("star, through its centre")
        << true << 0 << Steps{} << std::ceil(1.15 * highestAtCentre) << "12,0";
    // Far from the star the amplification stays near 1, so the top remains at its least value.
    QTest::addRow("star, far above") << true << -120 << Steps{} << 2.0 << "2,0";
    QTest::addRow("star, a measured step higher than theory")
        << true << -120 << Steps{{20.1, 1.1, 1.1}} << 24.0 << "24,0";
    // A picture has no exact values to set the top. Without readings, or with dim ones, the floor
    // of 1 decides; 10.0 gives 11.5 and so 12, still in ones. The NaN reading beside it must not
    // disturb the maximum.
    QTest::addRow("picture, nothing measured") << false << 0 << Steps{} << 2.0 << "2,0";
    QTest::addRow("picture, dim") << false << 0 << Steps{{0.2, NaN, NaN}} << 2.0 << "2,0";
    QTest::addRow("picture, ten times brighter") << false << 0 << Steps{{10.0, NaN, NaN}, {NaN, NaN, NaN}}
                                                  << 12.0 << "12,0";
}

void TestLightCurve::upperRange()
{
    QFETCH(bool, star);
    QFETCH(int, scrollY);
    QFETCH(Steps, steps);
    QFETCH(double, top);
    QFETCH(QString, lastLabel);
    const LightCurveLayout layout = (star ? StarCurve(scrollY, steps) : PictureCurve(scrollY, steps)).layout();
    QCOMPARE(layout.upper.low, 0.0);
    QCOMPARE(layout.upper.high, top);
    // Exactly 12 still counts in ones; the twos begin above it.
    const double step = top > 12 ? 2 : 1;
    // The division is cut off, since a last partial step carries no tick, and one is added for the
    // tick at zero. A top of 13 in twos gives 6 + 1 = 7.
    QCOMPARE(layout.upper.ticks.size(), std::size_t(top / step) + 1);
    QCOMPARE(layout.upper.ticks[1].value, step);
    QCOMPARE(Labels(layout.upper).last(), lastLabel);
}

// At least -3.5 to 3.5 percent, else half a percent past the deviations
// rounded outwards; ticks by 1, 2, 5, at most eight steps.
void TestLightCurve::residualRange_data()
{
    // One flag for each step tells whether adding it widened the range, which tells a caller when
    // the axis has to be drawn again.
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QList<bool>>("widened");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("labels");
    const QStringList least{"-3", "-2", "-1", "0", "1", "2", "3"};
    // Deviations of +2.0 and -2.5 percent fit: -2.5 rounded outwards is -3, and half a percent
    // more gives just the least limit of -3.5.
    QTest::addRow("none") << Steps{} << QList<bool>{} << -3.5 << 3.5 << least;
    QTest::addRow("within the least range")
        << Steps{{1.02, 1.0, 1.0}, {0.975, 1.0, 1.0}} << QList<bool>{false, false} << -3.5 << 3.5 << least;
    // 1.053 lies 5.3 percent above the disc and 4.3 above the own lens. The larger one counts: up
    // to 6, plus a half, is 6.5. The range is now 10 wide, so ticks go in twos, and the lower end
    // stays at its least value.
    QTest::addRow("measured above the disc")
        << Steps{{1.053, 1.0, 1.01}} << QList<bool>{true} << -3.5 << 6.5 << QStringList{"-2", "0", "2", "4", "6"};
    // The second step lies 1.1 percent below the disc but 7.2 below the own lens, which gives -8
    // and then -8.5. Both deviations of a step can move the range.
    QTest::addRow("measured below the own lens")
        << Steps{{1.053, 1.0, 1.01}, {0.9, 0.91, 0.97}} << QList<bool>{true, true} << -8.5 << 6.5
        << QStringList{"-8", "-6", "-4", "-2", "0", "2", "4", "6"};
    // +19.5 and -7.5 percent give a range of 29. Eight steps need at least 3.6 each, hence fives,
    // and the lowest tick is -5 because -10 would lie outside.
    QTest::addRow("far off, by fives")
        << Steps{{1.195, 1.0, 1.0}, {0.925, 1.0, 1.0}} << QList<bool>{true, true} << -8.5 << 20.5
        << QStringList{"-5", "0", "5", "10", "15", "20"};
    // Dividing by NaN gives NaN, which must neither widen the range nor spoil it for the other
    // deviation, here zero.
    QTest::addRow("a step without an exact value")
        << Steps{{1.0, NaN, 1.0}} << QList<bool>{false} << -3.5 << 3.5 << least;
}

void TestLightCurve::residualRange()
{
    QFETCH(Steps, steps);
    QFETCH(QList<bool>, widened);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QStringList, labels);
    // The steps are added one by one, not through StarCurve, because the answer of each add is
    // needed.
    LightCurve curve = StarCurve(-120);
    QList<bool> widens;
    for (const Step &step : steps)
        widens << curve.add(ReadingOf(step));
    QCOMPARE(widens, widened);
    const LightCurveLayout layout = curve.layout();
    QVERIFY(layout.residuals);
    QCOMPARE(layout.lower.low, low);
    QCOMPARE(layout.lower.high, high);
    QCOMPARE(Labels(layout.lower), labels);
    QCOMPARE(Text(layout.lower.title), QStringLiteral("Abweichung in %"));
    // Every step's deviation, measured over exact less one.
    for (std::size_t k = 0; k < steps.size(); ++k) {
        // Both lists keep one entry for each step, so an index means the same step everywhere. A
        // missing exact value gives NaN on both sides, which QCOMPARE accepts as a match.
        QCOMPARE(curve.discResiduals()[k], (steps[k].brightness / steps[k].finiteSource - 1) * 100);
        QCOMPARE(curve.ownLensResiduals()[k], (steps[k].brightness / steps[k].ownLens - 1) * 100);
    }
    // There are seven levels from -3 to 3 percent whatever the range, even where the ticks go in
    // fives. Zero comes last and is solid, unlike the dashed -3 at the front.
    QCOMPARE(layout.levels.size(), std::size_t(7));
    QCOMPARE(layout.levels.back().value, 0.0);
    QCOMPARE(layout.levels.back().look.dash, std::vector<double>());
    QCOMPARE(layout.levels.front().value, -3.0);
    QVERIFY(!layout.levels.front().look.dash.empty());
}

// Marks where the lens stands one Einstein radius from the star and, for
// the star, on its rim; each named once in the legend.
void TestLightCurve::marksAndLegend_data()
{
    QTest::addColumn<bool>("star");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<QList<double>>("marks");
    QTest::addColumn<QStringList>("legend");
    // In Einstein radii the ring is 1 by definition, and the rim is about 0.189, the value the
    // legend prints.
    const double ring = 1, rim = StarDiscRadius / EinsteinRadius;
    // At scroll position -20 the lens passes 19 pixels from the star, so it meets the ring where x
    // squared plus 19 squared is the radius squared: about 92.9 pixels, or 0.980 radii. The rim,
    // some 17.9 pixels out, is missed.
    const double ringAt19 = std::sqrt(EinsteinRadius * EinsteinRadius - 19 * 19) / EinsteinRadius;
    const QStringList curves{"exakt: punktförmige Quelle", "exakt: Sternscheibe (ρ = 0,189 Einstein-Radien)",
                             "exakt: Sternscheibe unter der Linse des Programms", "gemessen: leuchtende Pixel / 1005"};
    QTest::addRow("star, through its centre")
        << true << 0 << QList<double>{-ring, ring, -rim, rim}
        << curves + QStringList{"Linse 1 Einstein-Radius vom Stern", "Linse am Rand der Sternscheibe"};
    QTest::addRow("star, just past its rim")
        << true << -20 << QList<double>{-ringAt19, ringAt19} << curves + QStringList{"Linse 1 Einstein-Radius vom Stern"};
    // Scroll position 120 is an offset of 114 pixels, more than the ring's radius of 94.868, so
    // the track crosses nothing and the legend loses both mark entries.
    QTest::addRow("star, outside the ring") << true << 120 << QList<double>{} << curves;
    QTest::addRow("picture, through its centre")
        << false << 0 << QList<double>{-ring, ring}
        << QStringList{"gemessen: leuchtende Pixel / 12345", "Linse 1 Einstein-Radius von der Bildmitte"};
}

void TestLightCurve::marksAndLegend()
{
    QFETCH(bool, star);
    QFETCH(int, scrollY);
    QFETCH(QList<double>, marks);
    QFETCH(QStringList, legend);
    const LightCurveLayout layout = (star ? StarCurve(scrollY) : PictureCurve(scrollY)).layout();
    QCOMPARE(int(layout.marks.size()), marks.size());
    for (int k = 0; k < marks.size(); ++k) {
        const Mark &mark = layout.marks[k];
        // An absolute bound, because the marks come from a square root and may differ from the
        // expected value in the last digits.
        QVERIFY2(std::abs(mark.x - marks[k]) < 1e-12, qPrintable(QString::number(mark.x)));
        // Marks come in pairs, left then right, the ring before the rim. Naming just the left one
        // of each pair keeps the legend from listing it twice.
        QCOMPARE(mark.series.name.empty(), k % 2 == 1);
        QCOMPARE(mark.series.look.colour, k < 2 ? LightCurvePalette::Mark : LightCurvePalette::Rim);
        QCOMPARE(mark.series.look.dash, std::vector<double>({6, 4}));
    }
    QCOMPARE(Names(layout.legend), legend);
    // The rfind call with position 0 tests whether the name begins with the word. Measured values
    // are drawn as dots, and all other entries, marks included, as lines.
    for (const Series &entry : layout.legend)
        QCOMPARE(entry.look.kind, entry.name.rfind("gemessen", 0) == 0 ? Look::Kind::Dots : Look::Kind::Line);
    // The colours of every series, one palette for both front ends.
    QCOMPARE(layout.measured.look.colour, 0x005AC8u);
    if (star) {
        QCOMPARE(layout.legend[0].look.colour, 0x282828u);
        QVERIFY(!layout.legend[0].look.dash.empty());
        QCOMPARE(layout.legend[1].look.colour, 0xDC3C1Eu);
        QCOMPARE(layout.legend[2].look.colour, 0x009646u);
        QCOMPARE(Names(layout.residualLegend),
                 QStringList({"gemessen / Sternscheibe - 1", "gemessen / Linse des Programms - 1"}));
        // A residual takes the colour of the curve it is measured against, so both panels can be
        // read together, but it is drawn as dots because it comes from measured steps.
        QCOMPARE(layout.residualLegend[0].look.colour, 0xDC3C1Eu);
        QCOMPARE(layout.residualLegend[1].look.kind, Look::Kind::Dots);
    } else {
        // With no exact values there is nothing to deviate from, so a picture gets no lower panel
        // at all.
        QVERIFY(!layout.residuals);
        QVERIFY(layout.residualLegend.empty());
        QVERIFY(layout.levels.empty());
    }
}

void TestLightCurve::texts_data()
{
    QTest::addColumn<bool>("star");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("position");
    // Scroll position 35 lies below the star, since screen coordinates grow downwards. The texts
    // count y upwards, hence the minus sign.
    QTest::addRow("star") << true << ","
                          << "Lichtkurve: die Linse läuft bei y = -0,35 Einstein-Radien am Stern vorbei"
                          << "Verstärkung A (Helligkeit mit Linse / ohne Linse)"
                          << "Linsenposition x in Einstein-Radien (Versatz in Pixeln / 94,868)";
    QTest::addRow("star, decimal point") << true << "."
                                         << "Lichtkurve: die Linse läuft bei y = -0.35 Einstein-Radien am Stern vorbei"
                                         << "Verstärkung A (Helligkeit mit Linse / ohne Linse)"
                                         << "Linsenposition x in Einstein-Radien (Versatz in Pixeln / 94.868)";
    QTest::addRow("picture") << false << ","
                             << "Helligkeit: die Linse läuft bei y = -0,35 Einstein-Radien vor dem Bild „Gitter“ vorbei"
                             << "Helligkeit (leuchtende Pixel mit Linse / ohne Linse)"
                             << "Linsenposition x in Einstein-Radien (Versatz in Pixeln / 94,868)";
}

void TestLightCurve::texts()
{
    QFETCH(bool, star);
    QFETCH(QString, decimalPoint);
    QFETCH(QString, title);
    QFETCH(QString, upper);
    QFETCH(QString, position);
    const Texts texts("de", decimalPoint.toStdString());
    const LightCurveLayout layout = (star ? StarCurve(35, {}, texts) : PictureCurve(35, {}, texts)).layout();
    QCOMPARE(Text(layout.title), title);
    QCOMPARE(Text(layout.upper.title), upper);
    QCOMPARE(Text(layout.x.title), position);
    QCOMPARE(Labels(layout.upper).first(), "0" + decimalPoint + "0");
    // The message belongs to the empty chart. A star whose exact curves are known has something to
    // show even before the first step.
    QVERIFY(layout.message.empty());
}

void TestLightCurve::emptyChart()
{
    const LightCurveLayout layout = EmptyLightCurveLayout(Texts("de", ","));
    QCOMPARE(Text(layout.title), QStringLiteral("Lichtkurve"));
    QCOMPARE(Text(layout.description), QStringLiteral("Lichtkurve: noch kein Vorbeiflug."));
    // The message is one sentence broken into two lines, compared separately because the break is
    // part of the layout.
    QCOMPARE(layout.message.size(), std::size_t(2));
    QCOMPARE(Text(layout.message[0]),
             QStringLiteral("Noch keine Lichtkurve: „Vorbeiflug“ führt die Linse auf der eingestellten Höhe"));
    QCOMPARE(Text(layout.message[1]),
             QStringLiteral("von x = -3,40 bis 3,40 am Stern vorbei und misst Schritt für Schritt."));
    // The empty chart keeps both panels and their titles, laid out as for the star, but has no
    // position ticks, marks or legend.
    QVERIFY(layout.residuals);
    QCOMPARE(Text(layout.upper.title), QStringLiteral("Verstärkung A (Helligkeit mit Linse / ohne Linse)"));
    QCOMPARE(Text(layout.lower.title), QStringLiteral("Abweichung in %"));
    QCOMPARE(Text(layout.x.title), QStringLiteral("Linsenposition x in Einstein-Radien (Versatz in Pixeln / 94,868)"));
    QVERIFY(layout.x.ticks.empty() && layout.marks.empty() && layout.legend.empty());
}

// The last step in words; a deviation carries its sign, "+" where the
// measured brightness lies above theory.
void TestLightCurve::description_data()
{
    QTest::addColumn<bool>("star");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("description");
    // Positions -340 to 340 make 681, both ends included. The height -20 reads as 0,20 because y
    // is turned upwards.
    const QString head = QStringLiteral("Lichtkurve bei y = 0,20: %1 von 681 Positionen gemessen.");
    QTest::addRow("nothing measured") << true << Steps{} << head.arg(0);
    // Two steps are counted but just the last is described. 1.674 / 1.7 is 1.5 percent low and
    // 1.674 / 1.654 is 1.2 percent high, so the two signs differ within one sentence.
    QTest::addRow("star, above the disc, below the own lens")
        << true << Steps{{1.5, 1.5, 1.5, 1.5, -71}, {1.674, 1.654, 1.7, 1.639, -70}}
        << head.arg(2)
               + " Linse bei x = -0,70 Einstein-Radien: gemessen 1,67, exakt (Sternscheibe) 1,65, punktförmige "
                 "Quelle 1,64, mit der Linse des Programms 1,70; Abweichung von der Linse des Programms -1,5 %, "
                 "von der Sternscheibe +1,2 %.";
    QTest::addRow("star, below the disc, above the own lens")
        << true << Steps{{0.98, 1.0, 0.9, 1.01, 340}}
        << head.arg(1)
               + " Linse bei x = 3,40 Einstein-Radien: gemessen 0,98, exakt (Sternscheibe) 1,00, punktförmige "
                 "Quelle 1,01, mit der Linse des Programms 0,90; Abweichung von der Linse des Programms +8,9 %, "
                 "von der Sternscheibe -2,0 %.";
    // The deviations are -0.04 and +0.04 percent. Rounded to one decimal both are zero and must
    // lose their signs, leaving neither "-0,0" nor "+0,0". An infinite point source is written as
    // a word.
    QTest::addRow("star, lens on it, deviations rounding to nothing")
        << true << Steps{{10.66, 10.664, 10.656, Infinity, 0}}
        << head.arg(1)
               + " Linse bei x = 0,00 Einstein-Radien: gemessen 10,66, exakt (Sternscheibe) 10,66, punktförmige "
                 "Quelle unendlich, mit der Linse des Programms 10,66; Abweichung von der Linse des Programms "
                 "0,0 %, von der Sternscheibe 0,0 %.";
    QTest::addRow("picture") << false << Steps{{1.049, NaN, NaN, NaN, 340}}
                             << head.arg(1) + " Linse bei x = 3,40 Einstein-Radien: gemessen 1,05.";
}

void TestLightCurve::description()
{
    QFETCH(bool, star);
    QFETCH(Steps, steps);
    QFETCH(QString, description);
    const LightCurve curve = star ? StarCurve(-20, steps) : PictureCurve(-20, steps);
    QCOMPARE(Text(curve.description()), description);
    // The layout carries the same sentence, so a front end that holds just the layout can still
    // offer it.
    QCOMPARE(Text(curve.layout().description), description);
}

// The moc output is included after the class because Q_OBJECT is used in a source file and the
// generated code needs the full declaration.
QTEST_MAIN(TestLightCurve)
#include "tst_lightcurve.moc"
