// The stage analysis of one case (with its drive curve, as the companion writes it) and the
// picture of one case. Goals: the analysis under 2 µs, the picture under 50 µs.

#include <benchmark/benchmark.h>

#include <string>

#include "calc/push_pull.h"
#include "calc/stage_analysis.h"
#include "plot/stage_picture.h"

namespace {

const harmcalc::Ordinates kSingleEnded{100, 75, 50, 27, 5};

void StageAnalysis(benchmark::State& state) {
    for (auto _ : state) {
        auto analysis = harmcalc::AnalyzeStage(kSingleEnded);
        benchmark::DoNotOptimize(analysis);
    }
}
BENCHMARK(StageAnalysis);

void StageAnalysisWithDriveCurve(benchmark::State& state) {
    for (auto _ : state) {
        const auto analysis = harmcalc::AnalyzeStage(kSingleEnded);
        auto rows = harmcalc::DriveCurve(analysis, 10, ",");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(StageAnalysisWithDriveCurve);

void StageWaveform(benchmark::State& state) {
    const auto analysis = harmcalc::AnalyzeStage(kSingleEnded);
    for (auto _ : state) {
        auto samples = harmcalc::SampleWaveform(analysis, 180);
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(StageWaveform);

// The report and its picture, as a click on the page or the companion's --plot makes them.
void StagePicture(benchmark::State& state) {
    const harmcalc::StageCase stage_case{true, {120, 75, 40, 0, 0}, 2};
    std::string svg;
    for (auto _ : state) {
        svg.clear();
        auto status =
            harmcalc::plot::AppendStagePicture(svg, harmcalc::ReportStage(stage_case, ","));
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["bytes"] = static_cast<double>(svg.size());
}
BENCHMARK(StagePicture);

}  // namespace

BENCHMARK_MAIN();
