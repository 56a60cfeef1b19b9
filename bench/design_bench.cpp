// The designer's speed. Goals: one operating point (quiescent point, five ordinates, the pass,
// swing, gain and power) from a model under 5 µs and from a 12-curve family under 20 µs; a
// 100 x 100 sweep of load and bias, each point with its direct Fourier analysis, under 0.5 s on
// one core. The full design of one point, with its Fourier analysis, is measured beside them.

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <variant>

#include "design/curves.h"
#include "design/stage_design.h"
#include "design/sweep.h"
#include "design/valve.h"

namespace {

using namespace harmcalc::design;

ValveSource Model() {
    const LibraryValve& v = *FindLibraryValve("12AX7");
    return {v.model, nullptr, v.max_dissipation};
}

StageInput Stage(bool fourier) {
    StageInput in;
    in.supply = 300;
    in.load = 100e3;
    in.bias = -1.5;
    in.drive = 1.0;
    in.fourier = fourier;
    return in;
}

// Twelve curves 0.25 V apart from 0 V, a point every 10 V, made from the model.
const Family& TwelveCurves() {
    static const Family family = [] {
        const KorenParameters p = *Model().model;
        std::string csv = "Ua";
        for (int k = 0; k < 12; ++k) {
            csv += ',';
            csv += std::to_string(-0.25 * k);
        }
        csv += "\n";
        for (int ua = 0; ua <= 400; ua += 10) {
            csv += std::to_string(ua);
            for (int k = 0; k < 12; ++k) {
                char digits[32];
                const auto end =
                    std::to_chars(digits, digits + sizeof digits, KorenCurrent(p, ua, -0.25 * k))
                        .ptr;
                csv += ',';
                csv.append(digits, end);
            }
            csv += "\n";
        }
        return std::get<Family>(ReadFamily(csv));
    }();
    return family;
}

void OperatingPointFromModel(benchmark::State& state) {
    const ValveSource valve = Model();
    const StageInput in = Stage(false);
    for (auto _ : state) {
        auto d = DesignPoint(valve, in, ".");
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(OperatingPointFromModel);

void OperatingPointFromFamily(benchmark::State& state) {
    const ValveSource valve{std::nullopt, &TwelveCurves(), 1.0};
    const StageInput in = Stage(false);
    for (auto _ : state) {
        auto d = DesignPoint(valve, in, ".");
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(OperatingPointFromFamily);

void DesignWithFourierFromModel(benchmark::State& state) {
    const ValveSource valve = Model();
    const StageInput in = Stage(true);
    for (auto _ : state) {
        auto d = DesignPoint(valve, in, ".");
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(DesignWithFourierFromModel);

void DesignWithFourierFromFamily(benchmark::State& state) {
    const ValveSource valve{std::nullopt, &TwelveCurves(), 1.0};
    const StageInput in = Stage(true);
    for (auto _ : state) {
        auto d = DesignPoint(valve, in, ".");
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(DesignWithFourierFromFamily);

void Sweep100By100(benchmark::State& state) {
    const ValveSource valve = Model();
    const StageInput in = Stage(true);
    const std::vector<SweepAxis> axes = {{SweepQuantity::Load, 20e3, 500e3, 100},
                                         {SweepQuantity::Bias, -2.5, -0.5, 100}};
    for (auto _ : state) {
        auto s = Sweep(valve, in, axes, std::nullopt);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(Sweep100By100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
