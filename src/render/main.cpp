#include "chart.h"
#include "lens/buffercanvas.h"
#include "lens/overlays.h"
#include "lens/planet.h"
#include "lensqt/imageview.h"
#include "options.h"
#include "outputfile.h"
#include "lens/reading.h"
#include "lens/run.h"
#include "lens/source.h"
#include "source.h"

#include <QApplication>
#include <QIODevice>
#include <QImage>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

using namespace render;

namespace {

struct Outputs {
    std::unique_ptr<OutputFile> picture, csv, plot;
};

// Paths are checked before the traces begin.
Outputs OpenOutputs(const Options &options, const lens::Texts &texts)
{
    Outputs outputs;
    if (!options.output.isEmpty())
        outputs.picture = std::make_unique<OutputFile>(options.output, texts);
    if (!options.csv.isEmpty())
        outputs.csv = std::make_unique<OutputFile>(options.csv, texts);
    if (!options.plot.isEmpty())
        outputs.plot = std::make_unique<OutputFile>(options.plot, texts);
    return outputs;
}

void SavePng(const QImage &image, OutputFile &file, const lens::Texts &texts)
{
    if (!image.save(&file.device(), "PNG"))
        throw UsageError(QString::fromStdString(texts("render.error.save")));
    file.commit();
}

// The display as the window shows it after its first run.
QImage DrawOverlays(lens::LensState &state, lens::BufferCanvas &display, LensPosition position)
{
    lens::DrawRunOverlays(state, display, position.scroll());
    return lensqt::LayerView(display).convertToFormat(QImage::Format_RGB32);
}

void RunSingle(const Options &options, Outputs &outputs, lens::LensState &state, const lens::Texts &texts)
{
    lens::BufferCanvas display;
    // The pen the window starts with, which colours the first ring.
    display.pen.colour = lens::Silver;
    const lens::Reading reading = lens::RunAt(state, display, options.position.scroll());
    if (outputs.picture)
        SavePng(options.overlays ? DrawOverlays(state, display, options.position) : lensqt::ImageView(state.WorkBitmap),
                *outputs.picture, texts);
    std::printf("%s\n%s\n", lens::ReadingHeader('\t', reading.planet.has_value()).c_str(),
                lens::ReadingLine(reading, '\t').c_str());
}

void RunSweep(const Options &options, Outputs &outputs, lens::LensState &state, const Source &source,
              const lens::Texts &texts)
{
    const std::vector<lens::Reading> readings = lens::Sweep(state, options.position.scroll().y);
    if (outputs.csv) {
        outputs.csv->device().write(QByteArray::fromStdString(lens::ReadingsCsv(readings)));
        outputs.csv->commit();
    }
    if (outputs.plot)
        SavePng(LightCurveChart(readings, options.position.scroll().y, source, lens::PlanetModelFor(state), texts),
                *outputs.plot, texts);
}

int Fail(const char *message, int status)
{
    std::fflush(stdout);
    std::fprintf(stderr, "lenssim-render: %s\n", message);
    return status;
}

// A chart needs widgets; everything else needs no more than the core.
std::unique_ptr<QCoreApplication> MakeApplication(char *program, bool chart)
{
    static int argc = 1;
    static char *argv[] = {program, nullptr};
    if (!chart)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

// Qt sees none of the arguments, and bad ones are reported before Qt starts.
int main(int argc, char *argv[])
{
    QList<QByteArray> arguments;
    for (int k = 1; k < argc; ++k)
        arguments << QByteArray(argv[k]);
    try {
        // German unless --lang asks for another language; the plot writes
        // numbers as the language does, the data lines always with a point.
        const lens::Texts texts = lens::Texts::WithOwnNumbers(AskedLanguage(arguments));
        const Options options = ParseOptions(arguments, texts);
        if (options.mode == Options::Mode::Help) {
            std::fputs(HelpText(texts).toUtf8().constData(), stdout);
            return 0;
        }
        if (options.mode == Options::Mode::Version) {
            std::printf("lenssim-render %s\n", LENSSIM_VERSION);
            return 0;
        }
        Outputs outputs = OpenOutputs(options, texts);
        // Before the application, whose start-up may have words of its own
        // for the standard error.
        const Source source = LoadSource(options.source, options.sourceBytes, texts);
        const auto app = MakeApplication(argv[0], !options.plot.isEmpty());
        lens::LensState state;
        lens::SetSource(state, source.picture);
        lens::SetPlanet(state, options.planet);
        if (options.mode == Options::Mode::Sweep)
            RunSweep(options, outputs, state, source, texts);
        else
            RunSingle(options, outputs, state, texts);
    } catch (const UsageError &error) {
        return Fail(error.what(), 2);
    } catch (const std::exception &error) {
        return Fail(error.what(), 1);
    }
    return 0;
}
