#pragma once

#include "planet.h"
#include "reading.h"
#include "texts.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The light curve of a passage ("Vorbeiflug", the tool's sweep) as every
// front end shows it: the lens runs along the track at the height of the
// vertical scroll bar, and the chart plots against where it truly stands,
// its pixel offset over the Einstein radius. For the star the upper panel
// shows the measured brightness as dots over the three exact
// amplifications (point source, disc, disc under the program's own lens)
// as lines, the lower one the measured brightness relative to the two
// discs in percent. For any other picture no exact curve applies: one
// panel of measured brightness. With a planet beside the lens the exact
// lines are the binary lens's point source and disc, and the lower panel
// the measured brightness relative to that disc. Everything here is
// decided once; a front end only draws it.
namespace lens {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

struct LightCurvePalette {
    static constexpr Rgb Measured = 0x005AC8;
    static constexpr Rgb Disc = 0xDC3C1E;
    static constexpr Rgb OwnLens = 0x009646;
    static constexpr Rgb Point = 0x282828;
    static constexpr Rgb Mark = 0x969696;
    static constexpr Rgb Rim = 0xE69600;
    static constexpr Rgb Text = 0x10202F;
    static constexpr Rgb Grid = 0xE6EAEE;
};

// How a series looks: a line, or dots.
struct Look {
    enum class Kind { Line, Dots };
    Kind kind = Kind::Line;
    Rgb colour = 0;
    // The line's width, or the dots' radius [pixels].
    double size = 1;
    // Lengths drawn and left out in turn [pixels]; none: a solid line.
    std::vector<double> dash;
};

// A series as the legend names it; without a name it stays out of it.
struct Series {
    Look look;
    std::string name;
};

struct Tick {
    double value = 0;
    std::string label;
};

struct Axis {
    std::string title;
    double low = 0;
    double high = 1;
    std::vector<Tick> ticks;
};

// A vertical line through every panel at lens position x [Einstein
// radii]. Of the marks of one kind only the first carries the name.
struct Mark {
    double x = 0;
    Series series;
};

// Which exact amplification a line follows.
enum class ExactKind { Point, Disc, OwnLens };
struct ExactLine {
    ExactKind which = ExactKind::Disc;
    Series series;
};

// A horizontal line across the lower panel [percent].
struct Level {
    double value = 0;
    Look look;
};

struct LightCurveLayout {
    std::string title;
    // What the chart shows, in words, for those who cannot see it.
    std::string description;
    // Lines written over the empty panels before any passage.
    std::vector<std::string> message;
    // Texts, grid lines, and the frames of the panels and the legend.
    Rgb textColour = LightCurvePalette::Text;
    Rgb gridColour = LightCurvePalette::Grid;
    Rgb frameColour = LightCurvePalette::Mark;

    // Positions [Einstein radii], shared by the panels.
    Axis x;
    // Amplification (the star) or brightness (any other picture).
    Axis upper;
    // The star's residuals [percent]; without them one panel.
    bool residuals = false;
    Axis lower;

    // Lines over the exact samples, dots over the measured steps.
    Series pointSource, finiteSource, ownLens;
    // The exact lines the page draws, in order.
    std::vector<ExactLine> exact;
    Series measured;
    Series discResidual, ownLensResidual;
    std::vector<Level> levels;
    std::vector<Mark> marks;

    // Each panel's legend, in order.
    std::vector<Series> legend;
    std::vector<Series> residualLegend;

    // Earlier passes kept for comparison, as PassHistory holds them, each
    // named by its height and peak; the present pass's peak in words.
    std::vector<Series> earlier;
    std::string peak;
    // A line beneath the position axis's title.
    std::string note;
};

// How much the chart shows: the detailed view with every exact curve and
// the deviations, or the pupil view, one panel with plain words, the
// measured dots and, once theoryShown, the star's disc as theory.
enum class ChartView { Pupil, Detailed };
class PassHistory;
struct ChartOptions {
    ChartView view = ChartView::Detailed;
    bool theoryShown = true;
    // Passes to draw beside this one on a common axis; their peaks and
    // this pass's are stated only with a history.
    const PassHistory *earlier = nullptr;
};

// Where a pass measured most: the scroll positions and the reading; not
// a number while no finite reading came in.
struct PassPeak {
    int scrollY = 0;
    int scrollX = 0;
    double reading = std::numeric_limits<double>::quiet_NaN();
};

// The track of a passage at scroll position scrollY: the lens offsets
// from the star [pixels], x from the first to the last step.
struct Track {
    double firstX = 0;
    double lastX = 0;
    double y = 0;
};
Track PassageTrack(int scrollY);

// The exact amplifications along a passage's track, every ExactStep pixels
// of the lens offset, much finer than the scroll bars' steps. The program's
// own lens takes long enough a point that a page computes them in slices.
class ExactCurves {
public:
    static constexpr double ExactStep = 0.25;

    // None: what any picture but the star has.
    ExactCurves() = default;
    // For a star of the given radius [Einstein radii]; with a planet, the
    // binary lens's point source and disc, and no program's own lens.
    explicit ExactCurves(int scrollY, double radius = StarRadiusEinstein,
                         std::shared_ptr<const PlanetModel> planet = nullptr);

    int scrollY() const { return scrollY_; }
    double radius() const { return radius_; }
    // The planet beside the lens the curves are for; none without.
    std::optional<BinaryLens> planet() const;
    int size() const { return int(positions_.size()); }
    int sampled() const { return int(pointSource_.size()); }
    bool complete() const { return !positions_.empty() && sampled() == size(); }

    // Computes at most count more samples; true once all are there.
    bool sample(int count);
    void sampleAll() { sample(size()); }

    // Where the lens stands [Einstein radii], at every sample to come.
    const std::vector<double> &positions() const { return positions_; }
    // The amplifications sampled so far; infinite for the point source
    // with the lens on the star.
    const std::vector<double> &pointSource() const { return pointSource_; }
    const std::vector<double> &finiteSource() const { return finiteSource_; }
    const std::vector<double> &ownLens() const { return ownLens_; }
    // The highest finite disc amplification sampled, under either lens.
    double highest() const { return highest_; }

private:
    int scrollY_ = 0;
    double radius_ = StarRadiusEinstein;
    std::shared_ptr<const PlanetModel> planet_;
    Track track_;
    std::vector<double> positions_, pointSource_, finiteSource_, ownLens_;
    double highest_ = 0;
};

// What a passage runs over: the height, and the picture behind the lens
// with its lit pixels and its name as the front end writes it. A star's
// radius and the planet beside the lens come with its exact curves.
struct Passage {
    int scrollY = 0;
    bool star = true;
    int lit = 0;
    std::string name;
};

// A passage's light curve as its steps come in.
class LightCurve {
public:
    // The star's exact curves must be complete and at the passage's
    // height: throws std::invalid_argument otherwise.
    LightCurve(Texts texts, Passage passage, ExactCurves exact = ExactCurves());

    // A measured step; true when it widened a panel's range.
    bool add(const Reading &reading);

    LightCurveLayout layout() const { return layout(ChartOptions()); }
    LightCurveLayout layout(const ChartOptions &options) const;
    std::string description() const { return description(ChartOptions()); }
    std::string description(const ChartOptions &options) const;
    // The peaks in a sentence each: this pass's, then the earlier ones'.
    std::string peaks(const ChartOptions &options) const;
    // This pass's peak as the chart writes it above its upper panel (the
    // layout's peak), empty before a step has been measured.
    std::string peakSentence() const;

    const Passage &passage() const { return passage_; }
    const PassPeak &peak() const { return peak_; }
    const Texts &texts() const { return texts_; }
    const ExactCurves &exact() const { return exact_; }
    // Every step so far: where the lens stood [Einstein radii], the
    // measured brightness, and its deviation from the disc under either
    // lens [percent], not a number for any other picture.
    const std::vector<double> &positions() const { return positions_; }
    const std::vector<double> &measured() const { return measured_; }
    const std::vector<double> &discResiduals() const { return discResiduals_; }
    const std::vector<double> &ownLensResiduals() const { return ownLensResiduals_; }

private:
    void pupilView(LightCurveLayout &layout, const ChartOptions &options) const;
    void addEarlier(LightCurveLayout &layout, const ChartOptions &options) const;
    static double earlierHighest(const ChartOptions &options);

    Texts texts_;
    Passage passage_;
    ExactCurves exact_;
    Reading last_;
    std::vector<double> positions_, measured_, discResiduals_, ownLensResiduals_;
    PassPeak peak_;
    // The highest value the upper panel shows, at least 1, and the
    // highest measured.
    double highest_ = 1;
    double measuredHighest_ = 1;
    double residualLow_ = 0, residualHigh_ = 0;
};

// The chart before any passage: empty panels, and what "Vorbeiflug" does.
LightCurveLayout EmptyLightCurveLayout(const Texts &texts, ChartView view = ChartView::Detailed);

// The step of ticks at 1, 2 or 5 times a power of ten that puts at most
// `most` steps into the span.
double TickStep(double span, int most);

// A deviation [percent] with its sign as the chart writes it: "+1,2 %",
// "-0,4 %", and "0,0 %" for what rounds to zero.
std::string SignedPercent(const Texts &texts, double percent);

} // namespace lens
