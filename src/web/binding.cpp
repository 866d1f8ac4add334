// The core as the web page sees it: conversions between the core's types
// and JavaScript, nothing else. Pictures and the drawing layer cross as
// views of the module's memory in the core's byte order (R, G, B, A, as a
// canvas's ImageData holds them), valid until the next call into the
// module.

#include "lens/brightness.h"
#include "lens/constants.h"
#include "lens/description.h"
#include "lens/displaylayer.h"
#include "lens/lightcurve.h"
#include "lens/model.h"
#include "lens/overlays.h"
#include "lens/ownpicture.h"
#include "lens/passes.h"
#include "lens/pictures.h"
#include "lens/raymap.h"
#include "lens/planet.h"
#include "lens/reading.h"
#include "lens/run.h"
#include "lens/source.h"
#include "lens/texts.h"

#include <emscripten/bind.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using emscripten::val;

namespace {

// Makes a view without copying: four bytes for each 32-bit word, over memory that stays the
// caller's. The words must therefore outlive this function, which is why no caller passes a local
// buffer. WebAssembly memory is little-endian, so the lowest byte of a word comes first:
// 0xFF0000C0 is seen as C0, 00, 00, FF, an opaque dark red.
val Bytes(const std::uint32_t *words, std::size_t count)
{
    return val(emscripten::typed_memory_view(count * 4, reinterpret_cast<const std::uint8_t *>(words)));
}

// Counted in pixels, one word each: 700 x 400 = 280,000, so a whole picture is 1,120,000 bytes.
// Code that deals in bytes multiplies by 4.
constexpr std::size_t PictureWords = std::size_t(lens::Picture::Width) * lens::Picture::Height;

// Bytes R, G, B, A of a 700 x 400 picture, every pixel taken as opaque.
lens::Picture PictureFromBytes(const val &bytes)
{
    // Input of the wrong length is tolerated. Bytes beyond 1,120,000 are ignored, and a shorter
    // array fills only the start, leaving the rest of the picture as its constructor made it,
    // apart from the opaque bits set below.
    lens::Picture picture;
    // Copied by the browser straight into the picture's words.
    const std::size_t length = bytes["length"].as<std::size_t>(), count = std::min(length, PictureWords * 4);
    // A typed array's set throws a RangeError when the source is longer than the target, so a
    // longer source is sliced down to count first. A source that fits is handed over as it is,
    // which saves the extra copy.
    val(emscripten::typed_memory_view(count, reinterpret_cast<std::uint8_t *>(picture.bits())))
        .call<void>("set", length > count ? bytes.call<val>("slice", 0, count) : bytes);
    // Runs over the whole picture, not only over the bytes copied, so that pixels a short input
    // never reached become opaque too. Whatever alpha the input carried is overwritten with full
    // opacity; the colour is not multiplied by it.
    for (std::size_t k = 0; k < PictureWords; ++k)
        picture.bits()[k] |= lens::Picture::OpaqueBits;
    return picture;
}

// Lets the bindings below take two plain numbers where the core wants one ScrollPositions, so the
// page need not build an object for each call.
lens::ScrollPositions At(int x, int y)
{
    return {x, y};
}

// Takes args as a plain JavaScript object from placeholder name to value and turns its own keys
// into the core's argument list. The values must already be strings, since the conversion to
// std::string rejects a number; the page formats numbers beforehand. An empty object gives an
// empty list, while null makes Object.keys throw.
std::string Text(const lens::Texts &texts, const std::string &key, const val &args)
{
    const std::vector<std::string> names = emscripten::vecFromJSArray<std::string>(val::global("Object").call<val>("keys", args));
    std::vector<lens::TextArg> list;
    for (const std::string &name : names)
        list.push_back({name, args[name].as<std::string>()});
    return texts.text(key, list);
}

// The picture is converted into a temporary first, so the page's array is no longer needed once
// this returns. The lens:: prefix names the core's function, which takes a Picture instead of a
// JavaScript value.
void SetSource(lens::LensState &state, const val &bytes)
{
    lens::SetSource(state, PictureFromBytes(bytes));
}

// The view looks straight into the state's bitmap: a later run shows through it or makes it stale,
// and it must not be used after the page has deleted the state. A page that wants to keep the
// picture has to copy it.
val WorkPicture(const lens::LensState &state)
{
    return Bytes(state.WorkBitmap.bits(), PictureWords);
}

// As with the work picture, these are the layer's own pixels and not a copy, so the layer must
// still exist while the page reads them.
val Layer(const lens::DisplayLayer &layer)
{
    return Bytes(layer.pixels(), PictureWords);
}

val MarkerFigure()
{
    // Static because the returned view points into this vector; a local one would be freed on
    // return and leave the view dangling. The figure is computed on the first call and shared by
    // later ones.
    static const std::vector<std::uint32_t> figure = lens::LensMarkerFigure();
    return Bytes(figure.data(), figure.size());
}

// Returns a fresh JavaScript object holding copies of the numbers, so unlike the memory views it
// stays valid after further calls and after the state moves on.
val MarkerPlace(const lens::LensState &state)
{
    const lens::Place place = lens::LensMarkerPlace(state);
    val result = val::object();
    result.set("left", place.left);
    result.set("top", place.top);
    return result;
}

// Copies each string into a JavaScript array, in the vector's order. The result does not depend on
// the vector, so a temporary may be passed; an empty vector gives an empty array, not null.
val List(const std::vector<std::string> &items)
{
    val list = val::array();
    for (const std::string &item : items)
        list.call<void>("push", item);
    return list;
}

val Languages()
{
    return List(lens::Texts::Languages());
}

// Gives the page the core's own values, so that they are not written down a second time in
// JavaScript. The object is a snapshot built anew on each call, and changing it has no effect on
// the core. The keys are what the page reads, so renaming one here breaks the page without a
// compile error.
val Constants()
{
    val c = val::object();
    c.set("pictureWidth", lens::PictureWidth);
    c.set("pictureHeight", lens::PictureHeight);
    c.set("starX", lens::StarX);
    c.set("starY", lens::StarY);
    c.set("scrollLimitX", lens::ScrollLimitX);
    c.set("scrollLimitY", lens::ScrollLimitY);
    c.set("initialScrollX", lens::InitialScrollX);
    c.set("initialScrollY", lens::InitialScrollY);
    c.set("scrollSmallStep", lens::ScrollSmallStep);
    c.set("scrollLargeStep", lens::ScrollLargeStep);
    c.set("firstRow", lens::FirstRow);
    c.set("idleProgressWidth", lens::IdleProgressWidth);
    // Derived, not stored in the core: the rows from the first to the last, divided by the rows
    // that one pixel of progress stands for, rounded to a whole pixel.
    c.set("fullProgressWidth", lens::RoundToInt((lens::LastRow - lens::FirstRow) / lens::RowsPerProgressPixel));
    c.set("sweepFirstX", lens::SweepFirstX);
    c.set("sweepLastX", lens::SweepLastX);
    c.set("sweepSteps", lens::SweepSteps);
    // Cast to double so that the two limits arrive as ordinary JavaScript numbers whatever integer
    // type the core keeps them in, and compare directly with the sizes the page has.
    c.set("maxPicturePixels", double(lens::MaxPicturePixels));
    c.set("maxPictureFileBytes", double(lens::MaxPictureFileBytes));
    c.set("einsteinRadius", lens::EinsteinRadius);
    c.set("starDiscRadius", lens::StarDiscRadius);
    c.set("starRadiusEinstein", lens::StarRadiusEinstein);
    c.set("brightnessNorm", lens::BrightnessNorm);
    c.set("markerSize", lens::LensMarkerSize);
    c.set("silver", lens::Silver);
    c.set("minMassRatio", lens::MinBinaryMassRatio);
    c.set("maxMassRatio", lens::MaxBinaryMassRatio);
    c.set("minSeparation", lens::MinBinarySeparation);
    c.set("maxSeparation", lens::MaxBinarySeparation);
    c.set("maxAngle", lens::MaxBinaryAngle);
    return c;
}

// The planet beside the lens, none when off.
void SetPlanet(lens::LensState &state, bool on, double q, double s, double angle)
{
    // With on false the three numbers are ignored. The std::optional is spelled out in the first
    // branch because a BinaryLens and std::nullopt have no common type for the conditional to
    // take.
    lens::SetPlanet(state, on ? std::optional<lens::BinaryLens>(lens::BinaryLens{q, s, angle}) : std::nullopt);
}

// The getter behind the "planet" field of a Reading: an empty optional becomes null, otherwise the
// three numbers are copied into a new object. SetPlanetOf is its inverse, so a reading can go to
// the page and back unchanged.
val PlanetOf(const lens::Reading &reading)
{
    if (!reading.planet)
        return val::null();
    val o = val::object();
    o.set("massRatio", reading.planet->massRatio);
    o.set("separation", reading.planet->separation);
    o.set("angle", reading.planet->angle);
    return o;
}

// The setter used when the page hands a Reading back, for example in readingsCsv. Null and
// undefined both mean no planet; any other value must have all three fields as numbers. The field
// names have to match those PlanetOf writes.
void SetPlanetOf(lens::Reading &reading, const val &planet)
{
    if (planet.isNull() || planet.isUndefined())
        reading.planet.reset();
    else
        reading.planet = lens::BinaryLens{planet["massRatio"].as<double>(), planet["separation"].as<double>(),
                                          planet["angle"].as<double>()};
}

val PlanetPresets()
{
    val list = val::array();
    for (const lens::PlanetPreset &preset : lens::PlanetPresets()) {
        // A new object for each preset: pushing stores a reference, so one object reused across
        // the loop would leave every entry showing the last preset.
        val o = val::object();
        o.set("nameKey", std::string(preset.nameKey));
        o.set("massRatio", preset.lens.massRatio);
        o.set("separation", preset.lens.separation);
        o.set("angle", preset.lens.angle);
        o.set("scrollY", preset.scrollY);
        o.set("smallStar", preset.smallStar);
        list.call<void>("push", o);
    }
    return list;
}

// The page owns the run returned here and must call delete() on it, because JavaScript's garbage
// collection does not reliably free C++ objects.
lens::StartRun *NewStartRun(lens::LensState &state, lens::DisplayLayer &layer)
{
    return new lens::StartRun(state, layer);
}

// A free function because the colour sits one level down, in the layer's pen, where a single
// member pointer for a class property cannot reach.
void SetPenColour(lens::DisplayLayer &layer, lens::Colour colour)
{
    layer.pen.colour = colour;
}

} // namespace

// Two kinds of type cross here. A value_object is copied into a plain JavaScript object on each
// crossing and needs no cleaning up; a class_ is a handle to an object in the module's memory,
// which lives until the page calls delete(). Names in quotes are the page's interface. The +
// before a lambda turns it into a plain function pointer, from which embind can read the
// signature.
EMSCRIPTEN_BINDINGS(lenssim)
{
    using namespace emscripten;
    value_object<lens::ScrollPositions>("ScrollPositions")
        .field("x", &lens::ScrollPositions::x)
        .field("y", &lens::ScrollPositions::y);
    value_object<lens::SourceTraits>("SourceTraits")
        .field("lit", &lens::SourceTraits::lit)
        .field("discRadius", &lens::SourceTraits::discRadius);
    value_object<lens::ExactAmplifications>("ExactAmplifications")
        .field("pointSource", &lens::ExactAmplifications::pointSource)
        .field("finiteSource", &lens::ExactAmplifications::finiteSource)
        .field("ownLens", &lens::ExactAmplifications::ownLens);
    value_object<lens::BinaryAmplifications>("BinaryAmplifications")
        .field("pointSource", &lens::BinaryAmplifications::pointSource)
        .field("finiteSource", &lens::BinaryAmplifications::finiteSource);
    // The planet goes through a pair of functions, not a member pointer, because it is optional
    // and has to appear as null when absent. The other fields cross by their own types, so a
    // nested structure must be registered as well.
    value_object<lens::Reading>("Reading")
        .field("at", &lens::Reading::at)
        .field("offsetX", &lens::Reading::offsetX)
        .field("offsetY", &lens::Reading::offsetY)
        .field("lit", &lens::Reading::lit)
        .field("sourceLit", &lens::Reading::sourceLit)
        .field("brightness", &lens::Reading::brightness)
        .field("exact", &lens::Reading::exact)
        .field("binary", &lens::Reading::binary)
        .field("planet", &PlanetOf, &SetPlanetOf);

    // The text method goes through the wrapper above, since the core's argument list has no
    // JavaScript form of its own. In such a wrapper the first parameter is the object the page
    // calls the method on.
    class_<lens::Texts>("Texts")
        .constructor<std::string, std::string>()
        .function("text", &Text)
        .function("number", &lens::Texts::number)
        .function("figure", &lens::Texts::figure);
    // Source crosses as a value object, so reading it gives a copy: setting state.Source.lit on
    // the page changes only that copy. The page has to assign the whole object back to change the
    // state.
    class_<lens::LensState>("LensState")
        .constructor<>()
        .property("LensOffsetX", &lens::LensState::LensOffsetX)
        .property("LensOffsetY", &lens::LensState::LensOffsetY)
        .property("Source", &lens::LensState::Source);
    class_<lens::DisplayLayer>("DisplayLayer")
        .constructor<>()
        .function("setCovered", &lens::DisplayLayer::setCovered)
        .function("takeChange", &lens::DisplayLayer::takeChange)
        .function("blank", +[](const lens::DisplayLayer &layer) { return layer.blank(); })
        .function("refresh", &lens::DisplayLayer::refresh);
    // Registered without a constructor; the page gets a run from startRun.
    class_<lens::StartRun>("StartRun")
        .function("placeLens", +[](lens::StartRun &run, int x, int y) { run.placeLens(At(x, y)); })
        .function("tracing", &lens::StartRun::tracing)
        .function("traceToPause", &lens::StartRun::traceToPause)
        .function("row", &lens::StartRun::row)
        .function("progressWidth", &lens::StartRun::progressWidth)
        .function("follow", +[](lens::StartRun &run, int x, int y) { run.follow(At(x, y)); })
        .function("showPicture", +[](lens::StartRun &run, int x, int y) { run.showPicture(At(x, y)); });

    // Without allow_raw_pointers embind refuses at compile time to bind a function that returns a
    // raw pointer.
    function("startRun", &NewStartRun, allow_raw_pointers());
    function("resetModel", +[](lens::LensState &s, lens::DisplayLayer &layer) { lens::ResetModel(s, layer); });
    function("placeLens", +[](lens::LensState &s, int x, int y) { lens::PlaceLens(s, At(x, y)); });
    function("setSource", &SetSource);
    function("setPenColour", &SetPenColour);
    function("drawWorkPicture", +[](lens::LensState &s, lens::DisplayLayer &layer) { layer.drawPicture(s.WorkBitmap); });
    function("drawLensMarker", +[](lens::LensState &s, lens::DisplayLayer &layer, int x, int y) {
        lens::DrawLensMarker(s, layer, At(x, y));
    });
    function("drawAxes", +[](lens::DisplayLayer &layer) { lens::DrawAxes(layer); });
    function("runAt", +[](lens::LensState &s, lens::DisplayLayer &layer, int x, int y) {
        return lens::RunAt(s, layer, At(x, y));
    });
    function("passageStep", +[](lens::LensState &s, lens::DisplayLayer &layer, int x, int y) {
        return lens::PassageStep(s, layer, At(x, y));
    });
    function("readingOf", +[](const lens::LensState &s, int x, int y) { return lens::ReadingOf(s, At(x, y)); });
    function("readingText", &lens::ReadingText);
    function("theoryText", &lens::TheoryText);
    function("readoutText", &lens::ReadoutText);
    // The lambda returns nothing, so no result of RayMapFor reaches the page and its type needs no
    // registration.
    function("prepareRayMap", +[](lens::LensState &s) { lens::RayMapFor(s); });
    // Each element of the array is converted back through the Reading value object, its planet by
    // way of SetPlanetOf. An empty array gives an empty vector.
    function("readingsCsv", +[](const val &readings) {
        return lens::ReadingsCsv(emscripten::vecFromJSArray<lens::Reading>(readings));
    });
    function("positionToOffset", &lens::PositionToOffset);
    function("positionsAt", &lens::PositionsAt);
    function("describeRun", &lens::DescribeRun);
    function("workPicture", &WorkPicture);
    function("layer", &Layer);
    function("markerFigure", &MarkerFigure);
    function("markerPlace", &MarkerPlace);
    function("constants", &Constants);
    function("languages", &Languages);
    function("longLanguage", +[] { return std::string(lens::Texts::LongLanguage); });
    function("ownDecimalPoint", +[](const std::string &language) {
        return lens::Texts::WithOwnNumbers(language).decimalPoint();
    });
    function("textKeys", +[] { return List(lens::TextKeys()); });
    // The bytes the core has allocated, which the memory's size hides.
    function("heapInUse", +[] { return double(mallinfo().uordblks); });
    function("setPlanet", &SetPlanet);
    function("planetPresets", &PlanetPresets);
    function("massRatioText", &lens::MassRatioText);
}


// The light curve: the core's layout and samples, converted for the page's
// chart. Layouts cross as plain objects, colours as numbers 0xRRGGBB; the
// samples and steps as views of the module's memory, valid until the next
// call into the module.
namespace {

// The kind crosses as a word, so the page does not depend on the numbering of the enum: Dots gives
// "dots" and any other kind "line". The dash lengths are copied into an ordinary array.
val JsLook(const lens::Look &look)
{
    val o = val::object();
    o.set("kind", std::string(look.kind == lens::Look::Kind::Dots ? "dots" : "line"));
    o.set("colour", look.colour);
    o.set("size", look.size);
    o.set("dash", val::array(look.dash));
    return o;
}

// Also the base for marks and exact lines in JsLayout, which take this object and add their own
// field to it. That is why each call must return a new object.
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

// Converts a vector item by item, keeping its order; convert may be a function such as JsSeries or
// a lambda, as long as it returns something that can become a val. An empty vector gives an empty
// array, so the page can loop without testing for null.
template <typename T, typename Convert>
val JsArray(const std::vector<T> &items, Convert convert)
{
    val array = val::array();
    for (const T &item : items)
        array.call<void>("push", convert(item));
    return array;
}

// Copies everything, with no memory views, because the callers pass a layout that is a temporary
// and gone when they return. The result can therefore be kept by the page across later calls.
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
    // A mark is flat on the page: look and name from its series, with x beside them in the same
    // object.
    o.set("marks", JsArray(layout.marks, [](const lens::Mark &mark) {
              val m = JsSeries(mark.series);
              m.set("x", mark.x);
              return m;
          }));
    o.set("legend", JsArray(layout.legend, JsSeries));
    o.set("residualLegend", JsArray(layout.residualLegend, JsSeries));
    // The value of which repeats the keys that SamplesOf uses, so the page can look up a line's
    // data as samples[line.which]. Any kind other than Point and Disc ends up as "ownLens".
    o.set("exact", JsArray(layout.exact, [](const lens::ExactLine &line) {
              val l = JsSeries(line.series);
              l.set("which", std::string(line.which == lens::ExactKind::Point  ? "pointSource"
                                         : line.which == lens::ExactKind::Disc ? "finiteSource"
                                                                               : "ownLens"));
              return l;
          }));
    o.set("earlier", JsArray(layout.earlier, JsSeries));
    o.set("peak", layout.peak);
    o.set("note", layout.note);
    return o;
}

// The page's chart: the view (detailed or the pupil's), whether the theory
// shows in the pupil view, and the passes kept beside this one.
lens::ChartOptions Options(bool detailed, bool theoryShown, const lens::PassHistory &earlier)
{
    // The options hold a pointer to the history, not a copy, so they must not outlive it. The
    // callers use them within a single expression, while the page's history is still there. The
    // pointer is never null; having no earlier passes is an empty history.
    return {detailed ? lens::ChartView::Detailed : lens::ChartView::Pupil, theoryShown, &earlier};
}

// Seen by the page as a Float64Array over the vector's own storage. Pass only vectors that live on
// after the call, never a temporary, and expect the view to go stale when the vector grows and
// moves.
val DoublesView(const std::vector<double> &values)
{
    return val(emscripten::typed_memory_view(values.size(), values.data()));
}

// The exact curves for the star behind the lens as the state holds it: its
// radius, and the planet beside the lens if any.
lens::ExactCurves *ExactCurvesFor(lens::LensState &state, int scrollY)
{
    // The disc radius and the planet model are taken from the state at this moment, so after
    // changing either the page has to ask for new curves. The page owns the result and must
    // delete() it.
    return new lens::ExactCurves(scrollY, state.Source.discRadius, lens::PlanetModelFor(state));
}

// The flag true and the empty name mark the star's own curve, with the lit pixels taken from the
// state; PictureLightCurve passes false and a name instead. The exact curves given here are those
// SamplesOf reads back through the curve. The page owns the returned object.
lens::LightCurve *StarLightCurve(const lens::LensState &state, int scrollY, const lens::ExactCurves &exact,
                                 const lens::Texts &texts)
{
    return new lens::LightCurve(texts, {scrollY, true, state.Source.lit, {}}, exact);
}

// For a picture in place of the star: the caller supplies the lit pixels and the name, and no
// exact curves are passed. The page must delete() the result.
lens::LightCurve *PictureLightCurve(int scrollY, int lit, const std::string &name, const lens::Texts &texts)
{
    return new lens::LightCurve(texts, {scrollY, false, lit, name});
}

val EmptyLightCurveLayout(const lens::Texts &texts, bool detailed)
{
    return JsLayout(lens::EmptyLightCurveLayout(texts, detailed ? lens::ChartView::Detailed : lens::ChartView::Pupil));
}

// The options and the layout are both temporaries of this one call; JsLayout copies what the page
// needs before they go.
val LayoutOf(const lens::LightCurve &curve, bool detailed, bool theoryShown, const lens::PassHistory &earlier)
{
    return JsLayout(curve.layout(Options(detailed, theoryShown, earlier)));
}

// Builds its options just as LayoutOf does, so with the same arguments the words describe the
// chart that the page draws.
std::string DescriptionOf(const lens::LightCurve &curve, bool detailed, bool theoryShown,
                          const lens::PassHistory &earlier)
{
    return curve.description(Options(detailed, theoryShown, earlier));
}

// Asks for the detailed view with the theory shown, whatever the page's chart is set to, so the
// result does not depend on the view.
std::string PeaksOf(const lens::LightCurve &curve, const lens::PassHistory &earlier)
{
    return curve.peaks(Options(true, true, earlier));
}

// The index is checked by at(). The cast makes a negative k a huge index, so -1 is out of range
// just like a k equal to the number of passes. The views point into the kept pass itself, hence
// the reference; a copy would be gone on return.
val KeptSteps(const lens::PassHistory &history, int k)
{
    const lens::KeptPass &pass = history.passes().at(std::size_t(k));
    val o = val::object();
    o.set("positions", DoublesView(pass.positions));
    o.set("measured", DoublesView(pass.measured));
    return o;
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

// Fetch these again after each add: the views have a fixed length and address, while the vectors
// behind them may grow and move.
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

// The block's name must differ from that of the other binding blocks, since the macro makes
// functions named after it. ExactCurves and LightCurve have no constructor here; the page gets
// them from the three factory functions, and has to delete() them.
EMSCRIPTEN_BINDINGS(lenssim_lightcurve)
{
    using namespace emscripten;
    class_<lens::ExactCurves>("ExactCurves")
        .function("size", &lens::ExactCurves::size)
        .function("sample", &lens::ExactCurves::sample);
    class_<lens::LightCurve>("LightCurve")
        .function("add", &lens::LightCurve::add)
        .function("layout", &LayoutOf)
        .function("description", &DescriptionOf)
        .function("peaks", &PeaksOf)
        .function("peakSentence", &lens::LightCurve::peakSentence)
        .function("samples", &SamplesOf)
        .function("steps", &StepsOf);
    function("exactCurvesFor", &ExactCurvesFor, allow_raw_pointers());
    function("starLightCurve", &StarLightCurve, allow_raw_pointers());
    function("pictureLightCurve", &PictureLightCurve, allow_raw_pointers());
    function("emptyLightCurveLayout", &EmptyLightCurveLayout);
    class_<lens::PassHistory>("PassHistory")
        .constructor<>()
        .function("keep", &lens::PassHistory::keep)
        .function("clear", &lens::PassHistory::clear)
        .function("size", &lens::PassHistory::size)
        .function("steps", &KeptSteps);
    function("toneFrequency", &lens::ToneFrequency);
}

// Picture files: the core's rules for a picture the user puts behind the
// lens. The browser decodes and scales; the core says where the picture
// goes, which file it refuses and in which words, how a name is quoted,
// and what the display shows beneath an empty layer. Sizes arrive as
// JavaScript numbers (exact up to 2^53).
namespace {

// Sizes come in as double because a 64-bit integer would not arrive as an ordinary JavaScript
// number. The cast drops any fraction towards zero, so 1200.9 counts as 1200.
val FittedBox(double width, double height)
{
    const lens::PictureBox box = lens::FittedBox(static_cast<long long>(width), static_cast<long long>(height));
    val result = val::object();
    result.set("left", box.left);
    result.set("top", box.top);
    result.set("width", box.width);
    result.set("height", box.height);
    return result;
}

// Each refusal is "" where the check finds nothing; quotedName is as
// QuotedName gives it.
std::string FileRefusal(const lens::Texts &texts, const std::string &quotedName, double bytes)
{
    // The check decides and RefusalText puts its result into words. Width and height are given as
    // 0 because only the file's size is known at this stage.
    const auto size = static_cast<long long>(bytes);
    return lens::RefusalText(texts, lens::CheckFileSize(size), quotedName, {size, 0, 0});
}

// The counterpart for the stage when the dimensions are known: here the byte count is the one left
// at 0.
std::string HeaderRefusal(const lens::Texts &texts, const std::string &quotedName, double width, double height)
{
    const auto w = static_cast<long long>(width), h = static_cast<long long>(height);
    return lens::RefusalText(texts, lens::CheckHeaderSize(w, h), quotedName, {0, w, h});
}

// Judges the picture after scaling, so the array should hold 700 x 400 pixels; PictureFromBytes
// makes them opaque before the check sees them.
std::string FittedRefusal(const lens::Texts &texts, const std::string &quotedName, const val &rgba)
{
    return lens::RefusalText(texts, lens::CheckFitted(PictureFromBytes(rgba)), quotedName);
}

// On the page a name is shortened to the width of a message.
std::string QuotedName(const lens::Texts &texts, const std::string &name, bool shortened)
{
    // A length of 0 asks for the name in full.
    return lens::QuotedName(texts, name, shortened ? lens::ShortNameLength : 0);
}

// A view of the module's memory, valid until the next call.
val ReferencePicture(const val &sourceRgba)
{
    // Static so that the memory behind the returned view survives the return. Each call replaces
    // this one picture, so a page that needs an earlier result must have copied it.
    static lens::Picture reference;
    reference = lens::MakeReferencePicture(PictureFromBytes(sourceRgba));
    return Bytes(reference.bits(), PictureWords);
}

} // namespace

EMSCRIPTEN_BINDINGS(lenssim_picture_files)
{
    using namespace emscripten;
    function("fittedBox", &FittedBox);
    function("fileRefusal", &FileRefusal);
    function("headerRefusal", &HeaderRefusal);
    function("fittedRefusal", &FittedRefusal);
    function("quotedName", &QuotedName);
    function("referencePicture", &ReferencePicture);
}
