// The figures of the program's hot paths, and at the end their medians set
// against the floor, copying one picture, and against the goals:
//     lenssim_bench                      (five repetitions each)
//     lenssim_bench --benchmark_filter=Trace
// Benchmarks registered in any source of this executable show up in the
// summary too, as multiples of the floor.

#include "ui/startup.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The floor every other figure is set against.
constexpr const char *Floor = "CopyPicture";

struct Goal {
    const char *label;
    const char *numerator;
    const char *denominator;
    bool atLeast;
    double bound;
};

const Goal Goals[] = {
    {"reference / shipped", "TraceReference", "TraceLensedPicture", true, 30},
    {"shipped / floor", "TraceLensedPicture", Floor, false, 5},
    {"measure / floor", "MeasureBrightness", Floor, false, 2},
    {"ray map / floor", "BuildRayMap", Floor, false, 150},
    {"sweep with planet / sweep", "Sweep/1", "Sweep/0", false, 5},
};

// Passes everything on to the reporter --benchmark_format asks for, and
// keeps each benchmark's real time per iteration, one figure per repetition.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    CollectingReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context &context) override
    {
        display_->SetOutputStream(&GetOutputStream());
        display_->SetErrorStream(&GetErrorStream());
        return display_->ReportContext(context);
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        display_->ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Iteration)
                repetitions_[name].push_back(run.real_accumulated_time / double(run.iterations));
            else if (run.aggregate_name == "median")
                reportedMedians_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void Finalize() override { display_->Finalize(); }

    // The summary goes with the console table, and out of the way of JSON.
    std::FILE *summaryStream() const
    {
        return dynamic_cast<benchmark::ConsoleReporter *>(display_.get()) ? stdout : stderr;
    }

    // Seconds; from the repetitions seen, or from the reported median when
    // only aggregates came through.
    std::map<std::string, double> medians() const
    {
        std::map<std::string, double> result = reportedMedians_;
        for (auto [name, seconds] : repetitions_) {
            std::sort(seconds.begin(), seconds.end());
            const std::size_t n = seconds.size();
            result[name] = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
        }
        return result;
    }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    std::map<std::string, std::vector<double>> repetitions_;
    std::map<std::string, double> reportedMedians_;
};

// A whole "Start" may cost what three traces and one full repaint of the
// window cost; the rest is pumps, progress bar and overlays.
void PrintStartGoal(std::FILE *out, const std::map<std::string, double> &medians)
{
    const auto start = medians.find("StartClick");
    const auto trace = medians.find("TraceLensedPicture");
    const auto repaint = medians.find("WindowRepaint");
    if (start == medians.end() || trace == medians.end() || repaint == medians.end())
        return;
    const double allowance = 3 * trace->second + repaint->second;
    std::fprintf(out, "  %-22s %8.2f   goal <= 1 (3 x shipped trace + one window repaint = %.1f us): %s\n",
                 "Start / allowance", start->second / allowance, allowance * 1e6,
                 start->second <= allowance ? "met" : "MISSED");
}

void PrintSummary(std::FILE *out, const std::map<std::string, double> &medians)
{
    if (medians.empty())
        return;
    const auto floor = medians.find(Floor);
    std::fprintf(out, "\nMedian real time per run%s:\n", floor != medians.end() ? ", and as multiples of the floor" : "");
    for (const auto &[name, seconds] : medians) {
        std::fprintf(out, "  %-28s %12.1f us", name.c_str(), seconds * 1e6);
        if (floor != medians.end())
            std::fprintf(out, "  %10.2f x floor", seconds / floor->second);
        std::fprintf(out, "\n");
    }

    bool header = false;
    for (const Goal &goal : Goals) {
        const auto numerator = medians.find(goal.numerator);
        const auto denominator = medians.find(goal.denominator);
        if (numerator == medians.end() || denominator == medians.end())
            continue;
        if (!header)
            std::fprintf(out, "\nRatios of the medians:\n");
        header = true;
        const double ratio = numerator->second / denominator->second;
        const bool met = goal.atLeast ? ratio >= goal.bound : ratio <= goal.bound;
        std::fprintf(out, "  %-22s %8.2f   goal %s %g: %s\n", goal.label, ratio, goal.atLeast ? ">=" : "<=", goal.bound,
                    met ? "met" : "MISSED");
    }
    PrintStartGoal(out, medians);
}

} // namespace

int main(int argc, char **argv)
{
    // Medians need repetitions; flags given on the command line come later
    // and win.
    std::vector<char *> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    args.insert(args.begin() + 1, repetitions);
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The window benchmarks need an application, with or without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareQtEnvironment();
    QApplication app(argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::fflush(stdout);
    PrintSummary(reporter.summaryStream(), reporter.medians());
    return 0;
}
