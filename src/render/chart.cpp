#include "chart.h"

#include "lens/amplification.h"
#include "lens/brightness.h"
#include "lens/constants.h"
#include "lens/ownlens.h"
#include "options.h"

#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>

namespace render {

using lens::Reading;

namespace {

constexpr int ChartWidth = 1000;
constexpr int CurvesHeight = 600;
constexpr int ResidualHeight = 360;
// The exact curves are drawn at every ExactStep of the lens offset
// [pixels], much finer than the scroll bars' steps of 0.95 pixels.
constexpr double ExactStep = 0.25;
// The x axis reaches a little past the sweep's ends [Einstein radii].
constexpr double XMargin = 0.05;
// Guide lines of the residual panel [percent], and its least range.
constexpr int GuidePercents[] = {-3, -2, -1, 1, 2, 3};
constexpr double LeastResidualRange = 3.5;

const QColor MeasuredColour(0, 90, 200);
const QColor DiscColour(220, 60, 30);
const QColor OwnLensColour(0, 150, 70);
const QColor PointColour(40, 40, 40);
const QColor MarkColour(150, 150, 150);
const QColor RimColour(230, 150, 0);

QString German(double value, int decimals)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', decimals);
}

// Where the lens truly stands [Einstein radii]: its pixel offset over the
// Einstein radius, not the scroll position, which is rounded to pixels.
double TruePosition(double offsetPixels)
{
    return offsetPixels / lens::EinsteinRadius;
}

// The sweep's track: the lens offsets from the star [pixels].
struct Track {
    double firstX, lastX, y;
};

Track TrackOf(const std::vector<Reading> &readings)
{
    return {double(readings.front().offsetX), double(readings.back().offsetX), double(readings.front().offsetY)};
}

// An exact amplification along the track, as a function of the lens-star
// distance [pixels]. Where it is infinite (the point source on the lens)
// the point is left out; the plot area clips the rest.
QLineSeries *ExactCurve(const Track &track, const QString &name, const QPen &pen,
                        const std::function<double(double)> &amplification)
{
    auto *series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    const int steps = int(std::lround((track.lastX - track.firstX) / ExactStep));
    for (int k = 0; k <= steps; ++k) {
        const double x = track.firstX + k * ExactStep;
        const double value = amplification(std::hypot(x, track.y));
        if (std::isfinite(value))
            series->append(TruePosition(x), value);
    }
    return series;
}

QScatterSeries *Dots(const std::vector<Reading> &readings, const QString &name, const QColor &colour, double size,
                     const std::function<double(const Reading &)> &value)
{
    auto *series = new QScatterSeries;
    series->setName(name);
    series->setColor(colour);
    series->setPen(Qt::NoPen);
    series->setMarkerSize(size);
    for (const Reading &r : readings)
        if (std::isfinite(value(r)))
            series->append(TruePosition(r.offsetX), value(r));
    return series;
}

QLineSeries *Line(QPointF from, QPointF to, const QPen &pen, const QString &name = {})
{
    auto *series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    series->append(from);
    series->append(to);
    return series;
}

QValueAxis *Axis(const QString &title, double low, double high, double tickInterval, const char *format)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(tickInterval);
    axis->setLabelFormat(QString::fromLatin1(format));
    return axis;
}

QChart *NewChart()
{
    auto *chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::German, QLocale::Germany));
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Every series on both axes; a series without a name stays out of the legend.
void AttachAxes(QChart &chart, const QString &xTitle, QValueAxis *y, const Track &track)
{
    QValueAxis *x = Axis(xTitle, TruePosition(track.firstX) - XMargin, TruePosition(track.lastX) + XMargin, 0.5,
                         "%.1f");
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
        if (series->name().isEmpty())
            for (QLegendMarker *marker : chart.legend()->markers(series))
                marker->setVisible(false);
    }
}

// Where the track passes at the given distance from the star [pixels]:
// none, or the two lens offsets along it, one where it only touches.
std::vector<double> Crossings(const Track &track, double distance)
{
    if (std::abs(track.y) > distance)
        return {};
    const double along = std::sqrt(distance * distance - track.y * track.y);
    return {-along, along};
}

// A vertical mark where the lens stands at the given distance from the
// star's position [pixels].
struct Mark {
    double distance;
    QPen pen;
    QString name;
};

// Where the lens stands one Einstein radius from the star and, for the
// star, where it stands on its rim.
std::vector<Mark> MarksFor(bool star)
{
    const QPen einstein(MarkColour, 1.2, Qt::DashLine);
    if (!star)
        return {{lens::EinsteinRadius, einstein, QStringLiteral("Linse 1 Einstein-Radius von der Bildmitte")}};
    return {{lens::EinsteinRadius, einstein, QStringLiteral("Linse 1 Einstein-Radius vom Stern")},
            {lens::StarDiscRadius, QPen(RimColour, 1.2, Qt::DashLine),
             QStringLiteral("Linse am Rand der Sternscheibe")}};
}

// Each mark named once, when the legend is to list them.
void AddMarks(QChart &chart, const Track &track, double low, double high, const std::vector<Mark> &marks, bool named)
{
    for (const Mark &mark : marks) {
        QString name = named ? mark.name : QString();
        for (double x : Crossings(track, mark.distance)) {
            chart.addSeries(Line({TruePosition(x), low}, {TruePosition(x), high}, mark.pen, name));
            name.clear();
        }
    }
}

// The curves' long names as a list in the plot's upper right corner, where
// the light curve is low whatever the track [pixels].
constexpr double LegendWidth = 360;
constexpr double LegendInset = 8;
// A row of the list [lines of the legend's font].
constexpr double LegendRowHeight = 1.75;

void FloatLegend(QChart &chart)
{
    QLegend *legend = chart.legend();
    legend->detachFromChart();
    legend->setAlignment(Qt::AlignLeft);
    legend->setBackgroundVisible(true);
    legend->setBrush(Qt::white);
    legend->setPen(QPen(MarkColour));
}

void PlaceLegend(QChart &chart)
{
    QLegend *legend = chart.legend();
    int rows = 0;
    for (QLegendMarker *marker : legend->markers())
        rows += marker->isVisible();
    const QRectF plot = chart.plotArea();
    const double height = rows * LegendRowHeight * QFontMetricsF(legend->font()).height() + 2 * LegendInset;
    legend->setGeometry(
        QRectF(plot.right() - LegendWidth - LegendInset, plot.top() + LegendInset, LegendWidth, height));
    legend->update();
}

double Top(const std::vector<Reading> &readings)
{
    double top = 1;
    for (const Reading &r : readings)
        top = std::max({top, r.brightness, r.exact.finiteSource, r.exact.ownLens});
    return std::ceil(top * 1.15);
}

QChart *CurvesChart(const std::vector<Reading> &readings, int y)
{
    const Track track = TrackOf(readings);
    QChart *chart = NewChart();
    chart->setTitle(QStringLiteral("Lichtkurve: die Linse läuft bei y = %1 Einstein-Radien am Stern vorbei")
                        .arg(German(y / 100.0, 2)));
    chart->addSeries(ExactCurve(track, QStringLiteral("exakt, punktförmige Quelle"),
                                QPen(PointColour, 1.2, Qt::DashLine),
                                [](double d) { return lens::PointSourceAmplification(d / lens::EinsteinRadius); }));
    chart->addSeries(ExactCurve(
        track, QStringLiteral("exakt, Sternscheibe (ρ = %1 Einstein-Radien)").arg(German(lens::StarRadiusEinstein, 3)),
        QPen(DiscColour, 1.5), [](double d) {
            return lens::FiniteSourceAmplification(d / lens::EinsteinRadius, lens::StarRadiusEinstein);
        }));
    chart->addSeries(ExactCurve(track, QStringLiteral("exakt, Sternscheibe unter der Linse des Programms"),
                                QPen(OwnLensColour, 1.5), [](double d) { return lens::OwnLensAmplification(d); }));
    chart->addSeries(Dots(readings, QStringLiteral("gemessen: leuchtende Pixel / %1").arg(lens::BrightnessNorm),
                          MeasuredColour, 3, [](const Reading &r) { return r.brightness; }));
    const double top = Top(readings);
    AddMarks(*chart, track, 0, top, MarksFor(true), true);
    FloatLegend(*chart);
    AttachAxes(*chart, {},
               Axis(QStringLiteral("Verstärkung A (Helligkeit mit Linse / ohne Linse)"), 0, top, top > 12 ? 2 : 1,
                    "%.1f"),
               track);
    return chart;
}

QString PositionTitle()
{
    return QStringLiteral("Linsenposition x in Einstein-Radien (Versatz in Pixeln / %1)")
        .arg(German(lens::EinsteinRadius, 3));
}

double Percent(double measured, double exact)
{
    return (measured / exact - 1) * 100;
}

QChart *ResidualChart(const std::vector<Reading> &readings)
{
    const Track track = TrackOf(readings);
    QChart *chart = NewChart();
    double low = -LeastResidualRange, high = LeastResidualRange;
    for (const Reading &r : readings)
        for (double p : {Percent(r.brightness, r.exact.ownLens), Percent(r.brightness, r.exact.finiteSource)}) {
            low = std::min(low, std::floor(p) - 0.5);
            high = std::max(high, std::ceil(p) + 0.5);
        }
    const double left = TruePosition(track.firstX) - XMargin, right = TruePosition(track.lastX) + XMargin;
    chart->addSeries(Line({left, 0}, {right, 0}, QPen(PointColour, 1)));
    for (int percent : GuidePercents)
        chart->addSeries(Line({left, double(percent)}, {right, double(percent)}, QPen(MarkColour, 1, Qt::DashLine)));
    chart->addSeries(Dots(readings, QStringLiteral("gemessen / Sternscheibe − 1"), DiscColour, 4,
                          [](const Reading &r) { return Percent(r.brightness, r.exact.finiteSource); }));
    chart->addSeries(Dots(readings, QStringLiteral("gemessen / Linse des Programms − 1"),
                          OwnLensColour, 4, [](const Reading &r) { return Percent(r.brightness, r.exact.ownLens); }));
    AddMarks(*chart, track, low, high, MarksFor(true), false);
    AttachAxes(*chart, PositionTitle(), Axis(QStringLiteral("Abweichung in %"), low, high, 1, "%.0f"), track);
    return chart;
}

// Any other picture: only the measured brightness, which no exact curve
// describes.
QChart *MeasuredChart(const std::vector<Reading> &readings, int y, const Source &source)
{
    const Track track = TrackOf(readings);
    QChart *chart = NewChart();
    chart->setTitle(QStringLiteral("Helligkeit: die Linse läuft bei y = %1 Einstein-Radien vor dem Bild %2 vorbei")
                        .arg(German(y / 100.0, 2), Quoted(source.title)));
    chart->addSeries(Dots(readings, QStringLiteral("gemessen: leuchtende Pixel / %1").arg(source.traits.lit),
                          MeasuredColour, 3, [](const Reading &r) { return r.brightness; }));
    const double top = Top(readings);
    AddMarks(*chart, track, 0, top, MarksFor(false), true);
    FloatLegend(*chart);
    AttachAxes(*chart, PositionTitle(),
               Axis(QStringLiteral("Helligkeit (leuchtende Pixel mit Linse / ohne Linse)"), 0, top, top > 12 ? 2 : 1,
                    "%.1f"),
               track);
    return chart;
}

QChartView *View(QChart *chart, QWidget *parent, int top, int height)
{
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::white);
    view->setGeometry(0, top, ChartWidth, height);
    return view;
}

// The two plot areas share their left and right edges, so that a position
// lies at the same x in both panels whatever width the labels take.
void AlignPlotAreas(QChart &a, QChart &b)
{
    const QRectF pa = a.plotArea(), pb = b.plotArea();
    const double left = std::max(pa.left(), pb.left()), right = std::min(pa.right(), pb.right());
    a.setPlotArea(QRectF(QPointF(left, pa.top()), QPointF(right, pa.bottom())));
    b.setPlotArea(QRectF(QPointF(left, pb.top()), QPointF(right, pb.bottom())));
    // Laid out at once rather than at the next event loop, which a grab
    // would not wait for.
    a.layout()->activate();
    b.layout()->activate();
}

QImage MeasuredCurve(const std::vector<Reading> &readings, int y, const Source &source)
{
    QWidget page;
    page.resize(ChartWidth, CurvesHeight);
    QChart *measured = MeasuredChart(readings, y, source);
    View(measured, &page, 0, CurvesHeight);
    // The first grab lays the chart out.
    page.grab();
    PlaceLegend(*measured);
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage LightCurveChart(const std::vector<Reading> &readings, int y, const Source &source)
{
    if (!source.traits.isStar())
        return MeasuredCurve(readings, y, source);
    QWidget page;
    page.resize(ChartWidth, CurvesHeight + ResidualHeight);
    QChart *curves = CurvesChart(readings, y);
    QChart *residuals = ResidualChart(readings);
    View(curves, &page, 0, CurvesHeight);
    View(residuals, &page, CurvesHeight, ResidualHeight);
    // The first grab lays the charts out.
    page.grab();
    AlignPlotAreas(*curves, *residuals);
    PlaceLegend(*curves);
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace render
