/*
 * Collects the readings of one passage of the lens and turns them, with the exact curves for the
 * same track, into a layout that says what a chart shows and in which colours, ranges and words.
 * ExactCurves is filled first, in slices through sample, and a star's LightCurve accepts it only
 * when complete. After that add takes the readings one by one and widens the ranges, and layout
 * builds the whole chart from this state without changing it. Distances along the track are pixels
 * until TruePosition turns them into Einstein radii for the axis.
 */
#include "lightcurve.h"

#include "brightness.h"
#include "constants.h"
#include "model.h"
#include "passes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace lens {

namespace {

// The x axis reaches a little past the passage's ends [Einstein radii].
constexpr double XMargin = 0.05;
constexpr double XTickStep = 0.5;
// The upper panel's top lies this much above the highest value, rounded up.
constexpr double Headroom = 1.15;
// Above this top the upper panel's ticks go in twos.
constexpr double DenseTicksUpTo = 12;
// The residual panel reaches at least this far either side of zero, and
// half a percent past every deviation [percent].
constexpr double LeastResidualRange = 3.5;
constexpr double ResidualPastValue = 0.5;
constexpr int MostResidualSteps = 8;
constexpr int GuidePercents[] = {-3, -2, -1, 1, 2, 3};

const std::vector<double> MarkDash = {6, 4};

Look LineLook(Rgb colour, double width, std::vector<double> dash = {})
{
    return {Look::Kind::Line, colour, width, std::move(dash)};
}

// The slot that holds a line's width holds the dots' radius here.
Look DotLook(Rgb colour, double radius)
{
    return {Look::Kind::Dots, colour, radius, {}};
}

double TruePosition(double offsetPixels)
{
    // Divides by the model's own radius, not by the rounded literal that the scroll positions
    // count in, so the axis agrees with the exact curves.
    return offsetPixels / EinsteinRadius;
}

double Percent(double measured, double exact)
{
    // A reading of 1.03 against an exact 1.00 gives 3. The result need not be finite, so add tests
    // it before it may move a range.
    return (measured / exact - 1) * 100;
}

// Multiples of step from low to high.
std::vector<Tick> Ticks(const Texts &texts, double low, double high, double step, int decimals)
{
    std::vector<Tick> ticks;
    // The small allowance keeps a tick at the very end of the range when the division falls a hair
    // short: 0.3 / 0.1 comes out just below 3 and would otherwise lose its tick. From -3.45 to
    // 3.45 in steps of 0.5, k runs from -6 to 6, which gives ticks from -3.0 to 3.0.
    const long first = long(std::ceil(low / step - 1e-9)), last = long(std::floor(high / step + 1e-9));
    // Each value is multiplied out from k rather than summed, so rounding errors do not build up
    // along the axis.
    for (long k = first; k <= last; ++k)
        ticks.push_back({double(k) * step, texts.number(double(k) * step, decimals)});
    return ticks;
}

// Where the track passes the given distance from the star [pixels]: the
// two lens offsets along it, none if it stays farther out.
std::vector<double> Crossings(const Track &track, double distance)
{
    if (std::abs(track.y) > distance)
        return {};
    // Pythagoras with the track's fixed height. For the Einstein radius, whose square is 9000, and
    // a track 19 pixels off the centre, this is the root of 9000 - 361, about 92.95 pixels or 0.98
    // Einstein radii to either side.
    const double along = std::sqrt(distance * distance - track.y * track.y);
    return {-along, along};
}

void AddMarks(std::vector<Mark> &marks, const Track &track, double distance, const Series &series)
{
    Series named = series;
    for (double offset : Crossings(track, distance)) {
        marks.push_back({TruePosition(offset), named});
        // Only the first mark of a pair keeps its name. LightCurve::layout puts named marks into
        // the legend, so the two lines share one entry.
        named.name.clear();
    }
}

std::string Height(const Texts &texts, int scrollY)
{
    // The scroll bar counts downwards and the text upwards, so -20 reads as 0.20. The sign is
    // turned while the value is still an integer, so zero does not become a negative zero.
    return texts.number(-scrollY / 100.0, 2);
}

Axis PositionAxis(const Texts &texts, const Track &track)
{
    Axis x;
    x.title = texts("lightcurve.axis.position", {{"radius", texts.number(EinsteinRadius, 3)}});
    x.low = TruePosition(track.firstX) - XMargin;
    x.high = TruePosition(track.lastX) + XMargin;
    x.ticks = Ticks(texts, x.low, x.high, XTickStep, 1);
    return x;
}

// The series every chart shows, whether or not a passage has begun.
void SetSeries(LightCurveLayout &layout, const Texts &texts, const Passage &passage, const ExactCurves &exact)
{
    using P = LightCurvePalette;
    // The planet changes the wording as well as the curves, so the series are named from the exact
    // curves that will be drawn, not from the passage.
    const bool planet = exact.planet().has_value();
    layout.pointSource = {LineLook(P::Point, 1.2, {5, 4}),
                          texts(planet ? "lightcurve.legend.planet.point" : "lightcurve.legend.point")};
    layout.finiteSource = {LineLook(P::Disc, 1.5), texts(planet ? "lightcurve.legend.planet.disc" : "lightcurve.legend.disc",
                                                         {{"rho", texts.number(exact.radius(), 3)}})};
    layout.ownLens = {LineLook(P::OwnLens, 1.5), texts("lightcurve.legend.ownlens")};
    layout.measured = {DotLook(P::Measured, 2),
                       texts("lightcurve.legend.measured", {{"lit", std::to_string(passage.lit)}})};
    layout.discResidual = {DotLook(P::Disc, 1.8),
                           texts(planet ? "lightcurve.legend.residual.planet" : "lightcurve.legend.residual.disc")};
    layout.ownLensResidual = {DotLook(P::OwnLens, 1.8), texts("lightcurve.legend.residual.ownlens")};
    // With a planet the program's own lens has no curve: nothing to name.
    if (planet) {
        layout.ownLens.name.clear();
        layout.ownLensResidual.name.clear();
    }
    // A deviation needs an exact value to compare with, and only the star has one. Any other
    // picture goes without the lower panel.
    layout.residuals = passage.star;
    layout.upper.title = texts(passage.star ? "lightcurve.axis.amplification" : "lightcurve.axis.brightness");
    if (passage.star)
        layout.lower.title = texts("lightcurve.axis.residual");
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at))
        lines.push_back(text.substr(at, end - at));
    // The rest after the last line break is a line too, even when empty, so a text without breaks
    // gives exactly one line.
    lines.push_back(text.substr(at));
    return lines;
}

} // namespace

Track PassageTrack(int scrollY)
{
    return {double(PositionToOffset(SweepFirstX)), double(PositionToOffset(SweepLastX)),
            double(PositionToOffset(scrollY))};
}

ExactCurves::ExactCurves(int scrollY, double radius, std::shared_ptr<const PlanetModel> planet)
    : scrollY_(scrollY), radius_(radius), planet_(std::move(planet)), track_(PassageTrack(scrollY))
{
    // One point more than there are steps, so that both ends of the track are included. Rounding
    // guards against a quotient that falls just short of a whole number, which would drop the last
    // point.
    const int count = int(std::lround((track_.lastX - track_.firstX) / ExactStep)) + 1;
    positions_.reserve(count);
    for (int k = 0; k < count; ++k)
        positions_.push_back(TruePosition(track_.firstX + k * ExactStep));
    for (auto *values : {&pointSource_, &finiteSource_, &ownLens_})
        values->reserve(count);
}

std::optional<BinaryLens> ExactCurves::planet() const
{
    return planet_ ? std::optional<BinaryLens>(planet_->lens) : std::nullopt;
}

bool ExactCurves::sample(int count)
{
    // Takes up where the last call stopped and does at most count more points, so a caller can
    // spread the work over many calls. A negative count does nothing, and a count past the end
    // stops at the last point.
    const int end = std::min(size(), sampled() + std::max(count, 0));
    for (int k = sampled(); k < end; ++k) {
        const double x = track_.firstX + k * ExactStep;
        ExactAmplifications exact;
        if (planet_) {
            const BinaryAmplifications binary = BinaryExactAt(*planet_, x, track_.y, radius_);
            exact.pointSource = binary.pointSource;
            exact.finiteSource = binary.finiteSource;
        } else {
            exact = ExactAt(x, track_.y, radius_);
        }
        pointSource_.push_back(exact.pointSource);
        finiteSource_.push_back(exact.finiteSource);
        // Pushed with a planet as well, although that branch does not compute it: the three curves
        // must keep one entry for each position.
        ownLens_.push_back(exact.ownLens);
        // The point source's amplification is left out because it grows without bound as the
        // source nears a caustic or the lens axis, and would flatten the other curves. Values that
        // are not finite cannot set the scale either.
        for (double value : {exact.finiteSource, exact.ownLens})
            if (std::isfinite(value))
                highest_ = std::max(highest_, value);
    }
    return complete();
}

LightCurve::LightCurve(Texts texts, Passage passage, ExactCurves exact)
    : texts_(std::move(texts)), passage_(std::move(passage)), residualLow_(-LeastResidualRange),
      residualHigh_(LeastResidualRange)
{
    // The layout pairs readings with these curves, so curves that are unfinished or belong to
    // another height are refused at once. A passage of another picture is exempt, and whatever
    // curves came with it are dropped.
    if (passage_.star && !(exact.complete() && exact.scrollY() == passage_.scrollY))
        throw std::invalid_argument("the star's light curve needs its exact curves at the passage's height");
    if (passage_.star)
        exact_ = std::move(exact);
    // An amplification of 1 is the star without a lens, so the panel reaches at least that far
    // even before the first reading.
    highest_ = std::max(1.0, exact_.highest());
    peak_.scrollY = passage_.scrollY;
}

// Stores one reading and returns whether the ranges moved enough to change an axis. On false the
// scales stand as they were and the new dot fits into them.
bool LightCurve::add(const Reading &reading)
{
    last_ = reading;
    positions_.push_back(TruePosition(reading.offsetX));
    measured_.push_back(reading.brightness);
    const bool planet = exact_.planet().has_value();
    const double disc = Percent(reading.brightness, planet ? reading.binary.finiteSource : reading.exact.finiteSource);
    // The own lens has no curve beside a planet. NaN keeps this list as long as the others, and
    // the finiteness test below keeps it out of the residual range.
    const double own = planet ? std::numeric_limits<double>::quiet_NaN() : Percent(reading.brightness, reading.exact.ownLens);
    discResiduals_.push_back(disc);
    ownLensResiduals_.push_back(own);

    const double highest = highest_, measuredHighest = measuredHighest_, low = residualLow_, high = residualHigh_;
    if (std::isfinite(reading.brightness)) {
        highest_ = std::max(highest_, reading.brightness);
        measuredHighest_ = std::max(measuredHighest_, reading.brightness);
        // Written as a negation so that a reading also replaces a peak that is still NaN, for
        // which every comparison is false. A later reading that only equals the peak leaves the
        // earlier position standing.
        if (!(reading.brightness <= peak_.reading))
            peak_ = {passage_.scrollY, reading.at.x, reading.brightness};
    }
    for (double p : {disc, own}) {
        if (passage_.star && std::isfinite(p)) {
            // The range grows in whole percents plus a half, so small changes seldom rescale the
            // panel: -4.2 gives -5.5 and 4.2 gives 5.5, while 2.7 gives 3.5, which the panel
            // already shows.
            residualLow_ = std::min(residualLow_, std::floor(p) - ResidualPastValue);
            residualHigh_ = std::max(residualHigh_, std::ceil(p) + ResidualPastValue);
        }
    }
    // The tops are compared as the panels round them. A highest value that rises from 2.0 to 2.6
    // keeps the top at 3, since 2.6 * 1.15 is 2.99, while 2.7 lifts it to 4. The highest reading
    // is compared separately because the pupil view can scale by it without the exact curves.
    return std::ceil(highest_ * Headroom) != std::ceil(highest * Headroom)
        || std::ceil(measuredHighest_ * Headroom) != std::ceil(measuredHighest * Headroom) || residualLow_ != low
        || residualHigh_ != high;
}

LightCurveLayout LightCurve::layout(const ChartOptions &options) const
{
    using P = LightCurvePalette;
    const Texts &texts = texts_;
    const Track track = PassageTrack(passage_.scrollY);
    LightCurveLayout layout;
    // Must come first: the legends below copy these series, and the pupil view overwrites some of
    // them.
    SetSeries(layout, texts, passage_, exact_);
    const std::string height = Height(texts, passage_.scrollY);
    layout.title = passage_.star ? texts("lightcurve.title.star", {{"y", height}})
                                 : texts("lightcurve.title.picture", {{"y", height}, {"name", passage_.name}});
    layout.description = description(options);
    layout.x = PositionAxis(texts, track);
    if (options.view == ChartView::Pupil) {
        pupilView(layout, options);
        return layout;
    }

    const double top = std::ceil(std::max(highest_, earlierHighest(options)) * Headroom);
    layout.upper.low = 0;
    layout.upper.high = top;
    layout.upper.ticks = Ticks(texts, 0, top, top > DenseTicksUpTo ? 2 : 1, 1);

    const Look markLook = LineLook(P::Mark, 1.2, MarkDash);
    if (passage_.star) {
        layout.lower.low = residualLow_;
        layout.lower.high = residualHigh_;
        layout.lower.ticks = Ticks(texts, residualLow_, residualHigh_,
                                   TickStep(residualHigh_ - residualLow_, MostResidualSteps), 0);
        for (int percent : GuidePercents)
            layout.levels.push_back({double(percent), LineLook(P::Mark, 1, {4, 3})});
        layout.levels.push_back({0, LineLook(P::Point, 1)});
        AddMarks(layout.marks, track, EinsteinRadius, {markLook, texts("lightcurve.legend.einstein.star")});
        // The radius is held in Einstein radii and is turned back into pixels here, the unit of
        // the track. A track that passes outside the star's disc gets no rim marks and so no
        // legend entry for them.
        AddMarks(layout.marks, track, exact_.radius() * EinsteinRadius,
                 {LineLook(P::Rim, 1.2, MarkDash), texts("lightcurve.legend.rim")});
        if (exact_.planet()) {
            layout.legend = {layout.pointSource, layout.finiteSource, layout.measured};
            layout.residualLegend = {layout.discResidual};
            layout.exact = {{ExactKind::Point, layout.pointSource}, {ExactKind::Disc, layout.finiteSource}};
        } else {
            layout.legend = {layout.pointSource, layout.finiteSource, layout.ownLens, layout.measured};
            layout.residualLegend = {layout.discResidual, layout.ownLensResidual};
            layout.exact = {{ExactKind::Point, layout.pointSource},
                            {ExactKind::Disc, layout.finiteSource},
                            {ExactKind::OwnLens, layout.ownLens}};
        }
    } else {
        AddMarks(layout.marks, track, EinsteinRadius, {markLook, texts("lightcurve.legend.einstein.picture")});
        layout.legend = {layout.measured};
    }
    // Comes after the legend has been assigned, which would otherwise wipe out these entries. The
    // earlier passes follow last.
    for (const Mark &mark : layout.marks)
        if (!mark.series.name.empty())
            layout.legend.push_back(mark.series);
    addEarlier(layout, options);
    return layout;
}

// One panel in plain words: the measured dots and, once shown, the disc's
// exact amplification as the theory; no marks. Its range holds what it
// shows, so that it gives nothing away before the theory appears.
void LightCurve::pupilView(LightCurveLayout &layout, const ChartOptions &options) const
{
    using P = LightCurvePalette;
    const Texts &texts = texts_;
    const bool theory = passage_.star && options.theoryShown;
    layout.residuals = false;
    layout.x.title = texts("lightcurve.pupil.axis.position");
    layout.note = texts("lightcurve.pupil.note", {{"y", Height(texts, passage_.scrollY)}});
    layout.upper.title = texts(passage_.star ? "lightcurve.pupil.axis.star" : "lightcurve.pupil.axis.picture");
    // While the theory is hidden its place is taken by 1, so the exact curve's height does not
    // show through the scale. Earlier passes count in either case, since their dots are drawn.
    const double shown = std::max({measuredHighest_, theory ? exact_.highest() : 1.0, earlierHighest(options)});
    const double top = std::ceil(shown * Headroom);
    layout.upper.high = top;
    layout.upper.ticks = Ticks(texts, 0, top, top > DenseTicksUpTo ? 2 : 1, 0);
    layout.measured = {DotLook(P::Measured, 2.2), texts("lightcurve.pupil.measured")};
    layout.legend = {layout.measured};
    if (theory) {
        layout.finiteSource = {LineLook(P::Disc, 2), texts("lightcurve.pupil.theory")};
        layout.exact = {{ExactKind::Disc, layout.finiteSource}};
        layout.legend.push_back(layout.finiteSource);
    }
    addEarlier(layout, options);
}

void LightCurve::addEarlier(LightCurveLayout &layout, const ChartOptions &options) const
{
    if (!options.earlier)
        return;
    const std::vector<KeptPass> &passes = options.earlier->passes();
    for (std::size_t k = 0; k < passes.size(); ++k) {
        // The colour goes by the place in the kept list, so a pass changes colour if one before it
        // is removed.
        layout.earlier.push_back({DotLook(EarlierColour(int(k)), 1.6), PeakLabel(texts_, passes[k].peak)});
        layout.legend.push_back(layout.earlier.back());
    }
    layout.peak = peakSentence();
}

double LightCurve::earlierHighest(const ChartOptions &options)
{
    // Without kept passes the answer is 1, the amplification without a lens, which does not raise
    // a star's chart.
    return options.earlier ? options.earlier->highest() : 1;
}

std::string LightCurve::description(const ChartOptions &options) const
{
    const Texts &texts = texts_;
    const std::string head =
        texts("lightcurve.description.head", {{"y", Height(texts, passage_.scrollY)},
                                              {"count", std::to_string(positions_.size())},
                                              {"steps", std::to_string(SweepSteps)}});
    const std::string peaks = options.earlier ? " " + this->peaks(options) : "";
    // Nothing below may run before the first reading: last_ would hold no measurement, and taking
    // the last element of an empty residual list is undefined.
    if (positions_.empty())
        return head + peaks;
    const Reading &r = last_;
    const std::string x = texts.number(r.at.x / 100.0, 2), measured = texts.number(r.brightness, 2);
    // The pupil view gets the wording for other pictures, which states the reading alone, so the
    // exact values stay out of the text whether or not the theory is shown.
    if (!passage_.star || options.view == ChartView::Pupil)
        return head + " " + texts("lightcurve.description.picture", {{"x", x}, {"measured", measured}}) + peaks;
    // With a planet the exact values come from the binary part of the reading, and the own lens
    // goes unmentioned because its deviation is NaN.
    if (exact_.planet())
        return head + " "
            + texts("lightcurve.description.planet", {{"x", x},
                                                      {"measured", measured},
                                                      {"disc", texts.figure(r.binary.finiteSource, 2)},
                                                      {"point", texts.figure(r.binary.pointSource, 2)},
                                                      {"discDeviation", SignedPercent(texts, discResiduals_.back())}})
            + peaks;
    return head + " "
        + texts("lightcurve.description.star",
                {{"x", x},
                 {"measured", measured},
                 {"disc", texts.figure(r.exact.finiteSource, 2)},
                 {"point", texts.figure(r.exact.pointSource, 2)},
                 {"own", texts.figure(r.exact.ownLens, 2)},
                 {"ownDeviation", SignedPercent(texts, ownLensResiduals_.back())},
                 {"discDeviation", SignedPercent(texts, discResiduals_.back())}})
        + peaks;
}

std::string LightCurve::peakSentence() const
{
    return PeakSentence(texts_, peak_);
}

std::string LightCurve::peaks(const ChartOptions &options) const
{
    std::string sentences = peakSentence();
    std::vector<std::string> earlier;
    if (options.earlier)
        for (const KeptPass &pass : options.earlier->passes())
            if (std::isfinite(pass.peak.reading))
                earlier.push_back(PeakLabel(texts_, pass.peak));
    // The joining space is added only if this passage already has a peak sentence, so the text
    // does not open with a blank.
    if (!earlier.empty())
        sentences += (sentences.empty() ? "" : " ") + texts_("lightcurve.description.earlier", {{"list", texts_.list(earlier)}});
    return sentences;
}

LightCurveLayout EmptyLightCurveLayout(const Texts &texts, ChartView view)
{
    Passage star;
    star.lit = BrightnessNorm;
    LightCurveLayout layout;
    SetSeries(layout, texts, star, ExactCurves());
    // SetSeries has just set up the two-panel chart, so the pupil view has to take back the
    // residual panel and the axis title afterwards.
    if (view == ChartView::Pupil) {
        layout.residuals = false;
        layout.upper.title = texts("lightcurve.pupil.axis.star");
    }
    layout.title = texts("lightcurve.title.empty");
    layout.description = texts("lightcurve.description.empty");
    layout.message = Lines(texts("lightcurve.empty", {{"first", texts.number(SweepFirstX / 100.0, 2)},
                                                      {"last", texts.number(SweepLastX / 100.0, 2)}}));
    layout.x.title = view == ChartView::Pupil
        ? texts("lightcurve.pupil.axis.position")
        : texts("lightcurve.axis.position", {{"radius", texts.number(EinsteinRadius, 3)}});
    return layout;
}

// Finds the smallest step of the form 1, 2 or 5 times a power of ten that cuts the span into at
// most the given number of steps. For 7 and 8 the search starts at 0.1, where even 0.5 would need
// 14 steps, and ends at 1 with 7; for a span of 10 it ends at 2 with 5.
double TickStep(double span, int most)
{
    // A span of nothing, or of no finite size, takes unit steps.
    if (!(span > 0) || !std::isfinite(span) || most < 1)
        return 1;
    // This power is no larger than span / most, so the search starts at or below the answer and
    // the first step that fits is the smallest. The tiny allowance in the test accepts an exact
    // fit despite rounding.
    double power = std::pow(10.0, std::floor(std::log10(span / most)));
    for (;; power *= 10)
        for (double step : {1.0, 2.0, 5.0})
            if (span / (step * power) <= most * (1 + 1e-12))
                return step * power;
}

std::string SignedPercent(const Texts &texts, double percent)
{
    const std::string magnitude = texts.number(std::abs(percent), 1);
    // The sign is decided on the rounded digits, not on the number: -0.04 rounds to 0.0 and gets
    // none, while -0.06 becomes -0.1. The decimal separator belongs to the set because it stands
    // among the zeros.
    const bool zero = magnitude.find_first_not_of("0" + texts.decimalPoint()) == std::string::npos;
    const std::string sign = zero ? "" : percent > 0 ? "+" : "-";
    return texts("lightcurve.percent", {{"value", sign + magnitude}});
}

} // namespace lens
