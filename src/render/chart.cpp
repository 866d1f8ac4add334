#include "chart.h"

#include "lens/lightcurve.h"
#include "options.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr int ChartWidth = 1000;
constexpr int CurvesHeight = 600;
constexpr int ResidualHeight = 360;

QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

QColor ColourOf(lens::Rgb rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

// Qt counts dashes in widths of the pen, the layout in pixels.
QPen PenOf(const lens::Look &look)
{
    QPen pen(ColourOf(look.colour), look.size);
    pen.setCapStyle(Qt::FlatCap);
    if (!look.dash.empty()) {
        QList<qreal> pattern;
        for (double length : look.dash)
            pattern << length / look.size;
        pen.setDashPattern(pattern);
    }
    return pen;
}

// A line through the finite values; the plot area clips the rest.
QLineSeries *Curve(const lens::Series &series, const std::vector<double> &x, const std::vector<double> &values)
{
    auto *curve = new QLineSeries;
    curve->setName(Text(series.name));
    curve->setPen(PenOf(series.look));
    for (std::size_t k = 0; k < values.size(); ++k)
        if (std::isfinite(values[k]))
            curve->append(x[k], values[k]);
    return curve;
}

QScatterSeries *Dots(const lens::Series &series, const std::vector<double> &x, const std::vector<double> &values)
{
    auto *dots = new QScatterSeries;
    dots->setName(Text(series.name));
    dots->setColor(ColourOf(series.look.colour));
    dots->setPen(Qt::NoPen);
    dots->setMarkerSize(2 * series.look.size);
    for (std::size_t k = 0; k < values.size(); ++k)
        if (std::isfinite(values[k]))
            dots->append(x[k], values[k]);
    return dots;
}

QLineSeries *Line(QPointF from, QPointF to, const lens::Look &look, const std::string &name = {})
{
    auto *line = new QLineSeries;
    line->setName(Text(name));
    line->setPen(PenOf(look));
    line->append(from);
    line->append(to);
    return line;
}

// The layout's ticks with its labels, each at its value.
QCategoryAxis *AxisOf(const lens::Axis &axis, const lens::LightCurveLayout &layout, bool titled)
{
    auto *a = new QCategoryAxis;
    if (titled)
        a->setTitleText(Text(axis.title));
    a->setTitleBrush(ColourOf(layout.textColour));
    a->setLabelsColor(ColourOf(layout.textColour));
    a->setGridLineColor(ColourOf(layout.gridColour));
    a->setRange(axis.low, axis.high);
    a->setStartValue(axis.low);
    a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const lens::Tick &tick : axis.ticks)
        a->append(Text(tick.label), tick.value);
    return a;
}

QChart *NewChart(const lens::LightCurveLayout &layout)
{
    auto *chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setTitleBrush(ColourOf(layout.textColour));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->legend()->setLabelColor(ColourOf(layout.textColour));
    return chart;
}

// Every series on both axes; a series without a name stays out of the legend.
void AttachAxes(QChart &chart, QAbstractAxis *x, QAbstractAxis *y)
{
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

void AddMarks(QChart &chart, const lens::LightCurveLayout &layout, const lens::Axis &y, bool named)
{
    for (const lens::Mark &mark : layout.marks)
        chart.addSeries(Line({mark.x, y.low}, {mark.x, y.high}, mark.series.look, named ? mark.series.name : ""));
}

// The curves' long names as a list in the plot's upper right corner, where
// the light curve is low whatever the track [pixels].
constexpr double LegendWidth = 400;
constexpr double LegendInset = 8;
// A row of the list [lines of the legend's font].
constexpr double LegendRowHeight = 1.75;

void FloatLegend(QChart &chart, const lens::LightCurveLayout &layout)
{
    QLegend *legend = chart.legend();
    legend->detachFromChart();
    legend->setAlignment(Qt::AlignLeft);
    legend->setBackgroundVisible(true);
    legend->setBrush(Qt::white);
    legend->setPen(QPen(ColourOf(layout.frameColour)));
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

// Above: the exact curves, the measured dots and the marks. Qt's legend
// lists the named series in the order they are added, which is the
// layout's legend order. The position axis is titled where this is the
// only panel.
QChart *UpperChart(const lens::LightCurve &curve, const lens::LightCurveLayout &layout)
{
    QChart *chart = NewChart(layout);
    chart->setTitle(Text(layout.title));
    const lens::ExactCurves &exact = curve.exact();
    if (layout.residuals) {
        chart->addSeries(Curve(layout.pointSource, exact.positions(), exact.pointSource()));
        chart->addSeries(Curve(layout.finiteSource, exact.positions(), exact.finiteSource()));
        chart->addSeries(Curve(layout.ownLens, exact.positions(), exact.ownLens()));
    }
    chart->addSeries(Dots(layout.measured, curve.positions(), curve.measured()));
    AddMarks(*chart, layout, layout.upper, true);
    FloatLegend(*chart, layout);
    AttachAxes(*chart, AxisOf(layout.x, layout, !layout.residuals), AxisOf(layout.upper, layout, true));
    return chart;
}

QChart *ResidualChart(const lens::LightCurve &curve, const lens::LightCurveLayout &layout)
{
    QChart *chart = NewChart(layout);
    for (const lens::Level &level : layout.levels)
        chart->addSeries(Line({layout.x.low, level.value}, {layout.x.high, level.value}, level.look));
    chart->addSeries(Dots(layout.discResidual, curve.positions(), curve.discResiduals()));
    chart->addSeries(Dots(layout.ownLensResidual, curve.positions(), curve.ownLensResiduals()));
    AddMarks(*chart, layout, layout.lower, false);
    AttachAxes(*chart, AxisOf(layout.x, layout, true), AxisOf(layout.lower, layout, true));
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

lens::LightCurve CurveOf(const std::vector<lens::Reading> &readings, int scrollY, const Source &source,
                         const std::shared_ptr<const lens::PlanetModel> &planet, const lens::Texts &texts)
{
    const lens::Passage passage{scrollY, source.traits.isStar(), source.traits.lit,
                                Quoted(texts, source.title).toStdString()};
    lens::ExactCurves exact;
    if (passage.star) {
        exact = lens::ExactCurves(scrollY, source.traits.discRadius, planet);
        exact.sampleAll();
    }
    lens::LightCurve curve(texts, passage, std::move(exact));
    for (const lens::Reading &reading : readings)
        curve.add(reading);
    return curve;
}

} // namespace

QImage LightCurveChart(const std::vector<lens::Reading> &readings, int scrollY, const Source &source,
                       const std::shared_ptr<const lens::PlanetModel> &planet, const lens::Texts &texts)
{
    const lens::LightCurve curve = CurveOf(readings, scrollY, source, planet, texts);
    const lens::LightCurveLayout layout = curve.layout();
    const int height = layout.residuals ? CurvesHeight + ResidualHeight : CurvesHeight;
    QWidget page;
    page.resize(ChartWidth, height);
    QChart *upper = UpperChart(curve, layout);
    View(upper, &page, 0, CurvesHeight);
    QChart *residuals = nullptr;
    if (layout.residuals) {
        residuals = ResidualChart(curve, layout);
        View(residuals, &page, CurvesHeight, ResidualHeight);
    }
    // The first grab lays the charts out.
    page.grab();
    if (residuals)
        AlignPlotAreas(*upper, *residuals);
    PlaceLegend(*upper);
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace render
