// The core as the web page sees it: one window's lens state with its
// drawing layer, the row tracer the page's run loop drives between browser
// tasks, the exact amplifications the light curve is drawn over, and the
// formatter. Pictures cross to JavaScript as views of the module's memory,
// valid until the next call into the module.

#include "lens/amplification.h"
#include "lens/brightness.h"
#include "lens/buffercanvas.h"
#include "lens/format.h"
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

// ---------------------------------------------------------------------------
// Picture files: the core's rules for a picture the user puts behind the
// lens (lens/ownpicture.h), converted for the page and nothing more. The
// browser decodes and scales; the core says where the picture goes, which
// file it refuses and in which words, how a name is quoted, and what the
// display shows beneath an empty layer. Sizes arrive as JavaScript numbers
// (exact up to 2^53), pictures as 700 x 400 x 4 bytes R, G, B, A.
// ---------------------------------------------------------------------------

#include "lens/ownpicture.h"
#include "lens/pictures.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace picturefiles {

using emscripten::val;

constexpr std::size_t Pixels = std::size_t(lens::Picture::Width) * lens::Picture::Height;

// The core keeps a picture as the page does, bytes R, G, B, A, every pixel opaque.
lens::Picture FromBytes(const val &rgba)
{
    const std::vector<std::uint8_t> bytes = emscripten::convertJSArrayToNumberVector<std::uint8_t>(rgba);
    lens::Picture picture;
    std::memcpy(picture.bits(), bytes.data(), std::min(bytes.size(), Pixels * 4));
    for (std::size_t k = 0; k < Pixels; ++k)
        picture.bits()[k] |= lens::Picture::OpaqueBits;
    return picture;
}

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
std::string FileRefusal(const std::string &quotedName, double bytes)
{
    const auto size = static_cast<long long>(bytes);
    return lens::RefusalText(lens::Texts(), lens::CheckFileSize(size), quotedName, {size, 0, 0});
}

std::string HeaderRefusal(const std::string &quotedName, double width, double height)
{
    const auto w = static_cast<long long>(width), h = static_cast<long long>(height);
    return lens::RefusalText(lens::Texts(), lens::CheckHeaderSize(w, h), quotedName, {0, w, h});
}

std::string FittedRefusal(const std::string &quotedName, const val &rgba)
{
    return lens::RefusalText(lens::Texts(), lens::CheckFitted(FromBytes(rgba)), quotedName);
}

// What the browser cannot decode it cannot tell apart: damaged, cut short
// or no picture at all.
std::string UndecodableRefusal(const std::string &quotedName)
{
    return lens::Texts()("picture.undecodable", {{"name", quotedName}});
}

std::string RefusalKept(const std::string &refusal)
{
    return lens::Texts()("picture.refusedKept", {{"refusal", refusal}});
}

// On the page a name is shortened to the width of a message.
std::string QuotedName(const std::string &name, bool shortened)
{
    return lens::QuotedName(lens::Texts(), name, shortened ? lens::ShortNameLength : 0);
}

// A view of the module's memory, valid until the next call.
val ReferencePicture(const val &sourceRgba)
{
    static lens::Picture reference;
    reference = lens::MakeReferencePicture(FromBytes(sourceRgba));
    return val(emscripten::typed_memory_view(Pixels * 4, reinterpret_cast<const std::uint8_t *>(reference.bits())));
}

} // namespace picturefiles

EMSCRIPTEN_BINDINGS(lenssim_picture_files)
{
    using namespace emscripten;
    function("fittedBox", &picturefiles::FittedBox);
    function("fileRefusal", &picturefiles::FileRefusal);
    function("headerRefusal", &picturefiles::HeaderRefusal);
    function("fittedRefusal", &picturefiles::FittedRefusal);
    function("undecodableRefusal", &picturefiles::UndecodableRefusal);
    function("refusalKept", &picturefiles::RefusalKept);
    function("quotedName", &picturefiles::QuotedName);
    function("referencePicture", &picturefiles::ReferencePicture);
}
