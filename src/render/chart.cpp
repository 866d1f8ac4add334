#include "chart.h"

#include "lens/brightness.h"
#include "lens/constants.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>

namespace render {

namespace {

constexpr int ChartWidth = 1000;
constexpr int ChartHeight = 620;

QString German(double value, int decimals)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', decimals);
}

// Points where the value is infinite (the point source on the lens) are
// left out; the plot area clips the rest.
QLineSeries *Curve(const std::vector<Reading> &readings, const QString &name, const QPen &pen,
                   const std::function<double(const Reading &)> &value)
{
    auto *series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    for (const Reading &r : readings)
        if (std::isfinite(value(r)))
            series->append(r.position.x / 100.0, value(r));
    return series;
}

double Top(const std::vector<Reading> &readings)
{
    double top = 1;
    for (const Reading &r : readings)
        top = std::max({top, r.brightness, r.finiteSource});
    return std::ceil(top * 1.15);
}

QValueAxis *Axis(const QString &title, double low, double high, double tickInterval)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(tickInterval);
    axis->setLabelFormat(QStringLiteral("%.1f"));
    return axis;
}

void AddCurves(QChart &chart, const std::vector<Reading> &readings)
{
    chart.addSeries(Curve(readings, QStringLiteral("gemessen: leuchtende Pixel / %1").arg(lens::BrightnessNorm),
                          QPen(QColor(0, 90, 200), 2.5), [](const Reading &r) { return r.brightness; }));
    chart.addSeries(Curve(readings,
                          QStringLiteral("exakt, Sternscheibe (ρ = %1 Einstein-Radien)")
                              .arg(German(lens::StarRadiusEinstein, 3)),
                          QPen(QColor(220, 60, 30), 1.5), [](const Reading &r) { return r.finiteSource; }));
    chart.addSeries(Curve(readings, QStringLiteral("exakt, punktförmige Quelle"),
                          QPen(QColor(40, 40, 40), 1.2, Qt::DashLine), [](const Reading &r) { return r.pointSource; }));
}

void AddAxes(QChart &chart, double top)
{
    QValueAxis *x = Axis(QStringLiteral("Linsenposition x in Einstein-Radien"), -LimitX / 100.0, LimitX / 100.0, 0.5);
    QValueAxis *amplification = Axis(QStringLiteral("Verstärkung (Helligkeit)"), 0, top, top > 12 ? 2 : 1);
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(amplification, Qt::AlignLeft);
    for (QAbstractSeries *series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(amplification);
    }
}

} // namespace

QImage LightCurveChart(const std::vector<Reading> &readings, int y)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Lichtkurve: die Linse läuft bei y = %1 Einstein-Radien am Stern vorbei")
                        .arg(German(y / 100.0, 2)));
    chart->setBackgroundRoundness(0);
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::German, QLocale::Germany));
    AddCurves(*chart, readings);
    AddAxes(*chart, Top(readings));
    chart->legend()->setAlignment(Qt::AlignBottom);

    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.setBackgroundBrush(Qt::white);
    view.resize(ChartWidth, ChartHeight);
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace render
