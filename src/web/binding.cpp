// The core as the web page sees it: one window's lens state with its
// drawing layer, the row tracer the page's run loop drives between browser
// tasks, the exact amplifications the light curve is drawn over, and the
// formatter. Pictures cross to JavaScript as views of the module's memory,
// valid until the next call into the module.

#include "lens/amplification.h"
#include "lens/brightness.h"
#include "lens/buffercanvas.h"
#include "lens/format.h"
#include "lens/lightcurve.h"
#include "lens/model.h"
#include "lens/overlays.h"
#include "lens/ownlens.h"
#include "lens/pictures.h"
#include "lens/raymap.h"
#include "lens/run.h"
#include "lens/trace.h"

#include <emscripten/bind.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using emscripten::val;

namespace {

constexpr std::size_t Words = std::size_t(lens::Picture::Width) * lens::Picture::Height;

// The canvas wants bytes R, G, B, A; the core keeps words 0xAARRGGBB, which
// little-endian memory holds as B, G, R, A. Every word is either 0 or
// opaque, so premultiplied and straight alpha agree.
std::uint32_t RgbaWord(std::uint32_t w)
{
    return (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16);
}

val BytesView(const std::vector<std::uint32_t> &words)
{
    return val(emscripten::typed_memory_view(words.size() * 4, reinterpret_cast<const std::uint8_t *>(words.data())));
}

val RgbaView(const std::uint32_t *words, std::vector<std::uint32_t> &out)
{
    out.resize(Words);
    for (std::size_t k = 0; k < Words; ++k)
        out[k] = RgbaWord(words[k]);
    return BytesView(out);
}

lens::Picture PictureFromRgba(const val &rgba)
{
    const std::vector<std::uint8_t> bytes = emscripten::convertJSArrayToNumberVector<std::uint8_t>(rgba);
    lens::Picture picture;
    for (std::size_t k = 0; k < Words && 4 * k + 2 < bytes.size(); ++k)
        picture.setPixel(int(k % lens::Picture::Width), int(k / lens::Picture::Width),
                         lens::Colour(bytes[4 * k]) << 16 | lens::Colour(bytes[4 * k + 1]) << 8 | bytes[4 * k + 2]);
    return picture;
}

// The ray map depends on the table alone, which every model reset rebuilds
// the same; a window opened again after "Ende" takes it over.
std::shared_ptr<const lens::RayMap> keptRayMap;

// PaintBox1: the drawing layer over the reference picture. While a page
// covers it, drawing leaves no trace; every wipe leaves the brush solid in
// the colour stored for the panel beneath.
class DisplayLayer : public lens::BufferCanvas {
public:
    static constexpr lens::Colour RepaintBrushColour = 0x666666;

    void refresh() override
    {
        BufferCanvas::refresh();
        brush = lens::Brush{RepaintBrushColour, lens::BrushStyle::Solid};
    }
    bool covered = false;
    bool dirty = false;

protected:
    bool drawable() const override { return !covered; }
    void changed() override { dirty = true; }
};

class Session {
public:
    // What the window does when it is made: the source picture, the work
    // picture, a silver pen and the model reset.
    explicit Session(const val &sourceRgba)
    {
        setSource(sourceRgba);
        state_.RayMapCache = keptRayMap;
        display_.pen.colour = lens::Silver;
        lens::ResetModel(state_, display_);
    }

    // Another picture behind the lens. The work picture starts afresh from
    // it, as after a reset; a run going on must start its rows over.
    void setSource(const val &sourceRgba)
    {
        static const lens::Picture star = lens::MakeSourcePicture();
        state_.SourcePicture = PictureFromRgba(sourceRgba);
        state_.WorkBitmap = state_.SourcePicture;
        sourceLit_ = lens::CountLitPixels(state_.SourcePicture);
        sourceIsStar_ = state_.SourcePicture == star;
    }
    int sourceLit() const { return sourceLit_; }
    // The exact amplifications describe the star alone.
    bool sourceIsStar() const { return sourceIsStar_; }

    lens::LensState &state() { return state_; }

    void resetModel() { lens::ResetModel(state_, display_); }
    void placeLens(int x, int y) { lens::PlaceLens(state_, {x, y}); }
    int offsetX() const { return state_.LensOffsetX; }
    int offsetY() const { return state_.LensOffsetY; }

    void wipe() { display_.refresh(); }
    void drawWorkPicture() { display_.drawPicture(state_.WorkBitmap); }
    void drawEinsteinRing() { lens::DrawEinsteinRing(state_, display_); }
    void drawLensMarker(int x, int y) { lens::DrawLensMarker(state_, display_, {x, y}); }
    void drawAxes() { lens::DrawAxes(display_); }
    void setCovered(bool covered) { display_.covered = covered; }

    double brightness() const { return lens::MeasureBrightness(lens::CountLitPixels(state_.WorkBitmap), sourceLit_); }
    int litPixels() const { return lens::CountLitPixels(state_.WorkBitmap); }

    // "Start" without its pauses, for one step of a passage: the model reset
    // (which wipes the layer), the lens placed and every row traced.
    void traceAt(int x, int y)
    {
        lens::LensedPictureRun(state_, display_, lens::ScrollPositions{x, y});
        keptRayMap = state_.RayMapCache;
    }

    // True once after each change of the layer.
    bool takeLayerChange()
    {
        const bool dirty = display_.dirty;
        display_.dirty = false;
        return dirty;
    }
    bool layerBlank() const { return display_.blank(); }
    val layer() { return RgbaView(display_.pixels(), layerRgba_); }
    val workPicture() { return RgbaView(state_.WorkBitmap.bits(), workRgba_); }

    lens::RowTracer *newTracer()
    {
        auto *tracer = new lens::RowTracer(state_);
        keptRayMap = state_.RayMapCache;
        return tracer;
    }

private:
    lens::LensState state_;
    DisplayLayer display_;
    std::vector<std::uint32_t> layerRgba_, workRgba_;
    int sourceLit_ = 0;
    bool sourceIsStar_ = false;
};

int LitPixelsOf(const val &rgba)
{
    return lens::CountLitPixels(PictureFromRgba(rgba));
}

std::string Readout(int hundredths, const std::string &decimalPoint)
{
    return lens::FormatFixed(hundredths / 100.0, 2, decimalPoint);
}

std::string FormatFixed(double value, int decimals, const std::string &decimalPoint)
{
    return lens::FormatFixed(value, decimals, decimalPoint);
}

// The exact amplifications with the lens offset (x, y) pixels from the star,
// any real offset: a point source and the star's disc under the textbook
// lens, and the disc under the program's own lens.
val ExactAmplifications(double offsetX, double offsetY)
{
    const double offset = std::hypot(offsetX, offsetY);
    const double u = offset / lens::EinsteinRadius;
    val result = val::object();
    result.set("pointSource", lens::PointSourceAmplification(u));
    result.set("finiteSource", lens::FiniteSourceAmplification(u, lens::StarRadiusEinstein));
    result.set("ownLens", lens::OwnLensAmplification(offset));
    return result;
}

// A run on a state of its own, with no display and no pauses: what a
// finished "Start" at these scroll positions must have left.
val SingleTrace(const val &sourceRgba, int x, int y)
{
    static std::vector<std::uint32_t> rgba;
    lens::LensState state;
    state.SourcePicture = PictureFromRgba(sourceRgba);
    state.RayMapCache = keptRayMap;
    lens::NoDisplay display;
    lens::LensedPictureRun(state, display, lens::ScrollPositions{x, y});
    keptRayMap = state.RayMapCache;
    return RgbaView(state.WorkBitmap.bits(), rgba);
}

// The lens marker Shape1 as the window paints it, an 11-pixel gray disc in a
// silver outline on a transparent ground: the figure the run draws on the
// display at the lens.
val MarkerFigure()
{
    constexpr int Side = 11;
    static std::vector<std::uint32_t> rgba;
    lens::BufferCanvas canvas;
    canvas.pen = lens::Pen{lens::Silver, lens::PenStyle::Solid, 1};
    canvas.brush = lens::Brush{lens::Gray, lens::BrushStyle::Solid};
    canvas.ellipse(0, 0, Side, Side);
    rgba.clear();
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            rgba.push_back(RgbaWord(canvas.pixels()[y * lens::Picture::Width + x]));
    return BytesView(rgba);
}

} // namespace

EMSCRIPTEN_BINDINGS(lenssim)
{
    using namespace emscripten;
    class_<lens::RowTracer>("RowTracer")
        .function("finished", &lens::RowTracer::finished)
        .function("row", &lens::RowTracer::row)
        .function("traceRow", &lens::RowTracer::traceRow)
        .function("followTable", &lens::RowTracer::followTable)
        .function("startOver", &lens::RowTracer::startOver);
    class_<Session>("Session")
        .constructor<const val &>()
        .function("resetModel", &Session::resetModel)
        .function("placeLens", &Session::placeLens)
        .function("offsetX", &Session::offsetX)
        .function("offsetY", &Session::offsetY)
        .function("wipe", &Session::wipe)
        .function("drawWorkPicture", &Session::drawWorkPicture)
        .function("drawEinsteinRing", &Session::drawEinsteinRing)
        .function("drawLensMarker", &Session::drawLensMarker)
        .function("drawAxes", &Session::drawAxes)
        .function("setCovered", &Session::setCovered)
        .function("setSource", &Session::setSource)
        .function("sourceLit", &Session::sourceLit)
        .function("sourceIsStar", &Session::sourceIsStar)
        .function("brightness", &Session::brightness)
        .function("litPixels", &Session::litPixels)
        .function("traceAt", &Session::traceAt)
        .function("takeLayerChange", &Session::takeLayerChange)
        .function("layerBlank", &Session::layerBlank)
        .function("layer", &Session::layer)
        .function("workPicture", &Session::workPicture)
        .function("newTracer", &Session::newTracer, allow_raw_pointers());
    function("positionToOffset", &lens::PositionToOffset);
    function("readout", &Readout);
    function("formatFixed", &FormatFixed);
    function("singleTrace", &SingleTrace);
    function("litPixelsOf", &LitPixelsOf);
    function("markerFigure", &MarkerFigure);
    function("exactAmplifications", &ExactAmplifications);
    constant("EinsteinRadius", lens::EinsteinRadius);
    constant("StarDiscRadius", lens::StarDiscRadius);
    constant("StarRadiusEinstein", lens::StarRadiusEinstein);
    constant("BrightnessNorm", lens::BrightnessNorm);
}

// The light curve: the core's layout and samples, converted for the page's
// chart. Layouts cross as plain objects, colours as numbers 0xRRGGBB; the
// samples and steps as views of the module's memory, valid until the next
// call into the module.
namespace {

val JsLook(const lens::Look &look)
{
    val o = val::object();
    o.set("kind", std::string(look.kind == lens::Look::Kind::Dots ? "dots" : "line"));
    o.set("colour", look.colour);
    o.set("size", look.size);
    o.set("dash", val::array(look.dash));
    return o;
}

val JsSeries(const lens::Series &series)
{
    val o = val::object();
    o.set("look", JsLook(series.look));
    o.set("name", series.name);
    return o;
}

val JsAxis(const lens::Axis &axis)
{
    val ticks = val::array();
    for (const lens::Tick &tick : axis.ticks) {
        val t = val::object();
        t.set("value", tick.value);
        t.set("label", tick.label);
        ticks.call<void>("push", t);
    }
    val o = val::object();
    o.set("title", axis.title);
    o.set("low", axis.low);
    o.set("high", axis.high);
    o.set("ticks", ticks);
    return o;
}

template <typename T, typename Convert>
val JsArray(const std::vector<T> &items, Convert convert)
{
    val array = val::array();
    for (const T &item : items)
        array.call<void>("push", convert(item));
    return array;
}

val JsLayout(const lens::LightCurveLayout &layout)
{
    val o = val::object();
    o.set("title", layout.title);
    o.set("description", layout.description);
    o.set("message", JsArray(layout.message, [](const std::string &line) { return val(line); }));
    o.set("textColour", layout.textColour);
    o.set("gridColour", layout.gridColour);
    o.set("frameColour", layout.frameColour);
    o.set("x", JsAxis(layout.x));
    o.set("upper", JsAxis(layout.upper));
    o.set("residuals", layout.residuals);
    o.set("lower", JsAxis(layout.lower));
    o.set("pointSource", JsSeries(layout.pointSource));
    o.set("finiteSource", JsSeries(layout.finiteSource));
    o.set("ownLens", JsSeries(layout.ownLens));
    o.set("measured", JsSeries(layout.measured));
    o.set("discResidual", JsSeries(layout.discResidual));
    o.set("ownLensResidual", JsSeries(layout.ownLensResidual));
    o.set("levels", JsArray(layout.levels, [](const lens::Level &level) {
              val l = val::object();
              l.set("value", level.value);
              l.set("look", JsLook(level.look));
              return l;
          }));
    o.set("marks", JsArray(layout.marks, [](const lens::Mark &mark) {
              val m = JsSeries(mark.series);
              m.set("x", mark.x);
              return m;
          }));
    o.set("legend", JsArray(layout.legend, JsSeries));
    o.set("residualLegend", JsArray(layout.residualLegend, JsSeries));
    return o;
}

val DoublesView(const std::vector<double> &values)
{
    return val(emscripten::typed_memory_view(values.size(), values.data()));
}

// A reading as the page's passage step gives it.
lens::Reading ReadingFrom(const val &r)
{
    lens::Reading reading;
    reading.at = {r["x"].as<int>(), r["y"].as<int>()};
    reading.offsetX = r["offsetX"].as<int>();
    reading.offsetY = r["offsetY"].as<int>();
    reading.lit = r["lit"].as<int>();
    reading.brightness = r["brightness"].as<double>();
    reading.exact = {r["pointSource"].as<double>(), r["finiteSource"].as<double>(), r["ownLens"].as<double>()};
    return reading;
}

lens::LightCurve *StarLightCurve(int scrollY, const lens::ExactCurves &exact, const std::string &decimalPoint)
{
    return new lens::LightCurve(lens::Texts("de", decimalPoint), {scrollY, true, lens::BrightnessNorm, {}}, exact);
}

lens::LightCurve *PictureLightCurve(int scrollY, int lit, const std::string &name, const std::string &decimalPoint)
{
    return new lens::LightCurve(lens::Texts("de", decimalPoint), {scrollY, false, lit, name});
}

val EmptyLightCurveLayout(const std::string &decimalPoint)
{
    return JsLayout(lens::EmptyLightCurveLayout(lens::Texts("de", decimalPoint)));
}

bool AddReading(lens::LightCurve &curve, const val &reading)
{
    return curve.add(ReadingFrom(reading));
}

val LayoutOf(const lens::LightCurve &curve)
{
    return JsLayout(curve.layout());
}

val SamplesOf(const lens::LightCurve &curve)
{
    const lens::ExactCurves &exact = curve.exact();
    val o = val::object();
    o.set("positions", DoublesView(exact.positions()));
    o.set("pointSource", DoublesView(exact.pointSource()));
    o.set("finiteSource", DoublesView(exact.finiteSource()));
    o.set("ownLens", DoublesView(exact.ownLens()));
    return o;
}

val StepsOf(const lens::LightCurve &curve)
{
    val o = val::object();
    o.set("positions", DoublesView(curve.positions()));
    o.set("measured", DoublesView(curve.measured()));
    o.set("discResiduals", DoublesView(curve.discResiduals()));
    o.set("ownLensResiduals", DoublesView(curve.ownLensResiduals()));
    return o;
}

} // namespace

EMSCRIPTEN_BINDINGS(lenssim_lightcurve)
{
    using namespace emscripten;
    class_<lens::ExactCurves>("ExactCurves")
        .constructor<int>()
        .function("size", &lens::ExactCurves::size)
        .function("sample", &lens::ExactCurves::sample)
        .function("complete", &lens::ExactCurves::complete);
    class_<lens::LightCurve>("LightCurve")
        .function("add", &AddReading)
        .function("layout", &LayoutOf)
        .function("description", &lens::LightCurve::description)
        .function("samples", &SamplesOf)
        .function("steps", &StepsOf);
    function("starLightCurve", &StarLightCurve, allow_raw_pointers());
    function("pictureLightCurve", &PictureLightCurve, allow_raw_pointers());
    function("emptyLightCurveLayout", &EmptyLightCurveLayout);
}
