// One whole "Start" of the window under the offscreen platform, from the
// click to the reading, and one full repaint of the window to set it against.

#include "ui/form1.h"
#include "ui/stylemanager.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>


namespace {

// The window as a user sees it after "zum Programm", built on first use;
// it goes when the benchmark program closes all windows.
TForm1 &ShownWindow()
{
    static TForm1 *form = [] {
        StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate"));
        auto *created = new TForm1;
        created->setAttribute(Qt::WA_DeleteOnClose);
        created->show();
        created->Button7->click();
        QCoreApplication::processEvents();
        return created;
    }();
    return *form;
}

// The first "Start" after the program opens, which builds the ray map too.
void FirstStartClick(benchmark::State &state)
{
    TForm1 &form = ShownWindow();
    for (auto _ : state) {
        state.PauseTiming();
        form.lensState().RayMapCache.reset();
        state.ResumeTiming();
        form.Button1->click();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.Edit3->text());
    }
}
BENCHMARK(FirstStartClick)->Unit(benchmark::kMillisecond);

// Includes the repaint that shows the result, as a user waits for it.
void StartClick(benchmark::State &state)
{
    TForm1 &form = ShownWindow();
    for (auto _ : state) {
        form.Button1->click();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.Edit3->text());
    }
}
BENCHMARK(StartClick)->Unit(benchmark::kMicrosecond);

// Every widget of the window painted into an image the size of the window,
// as the backing store is: QWidget::repaint() paints nothing here, since
// the opaque background shape covers the whole window.
void WindowRepaint(benchmark::State &state)
{
    TForm1 &form = ShownWindow();
    QImage target(form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        form.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(WindowRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
