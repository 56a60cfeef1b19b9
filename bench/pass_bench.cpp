// Whole passes from typed texts to the four result texts, and the two text conversions alone.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "calc/display_path.h"
#include "calc/field_value.h"
#include "calc/pass.h"
#include "calc/push_pull.h"

namespace {

using harmcalc::FieldValue;

// The room a window or the companion keeps for a pass's texts.
using Room = std::array<char, harmcalc::PassTextRoom(1)>;

// One pass from five typed texts to the four result texts.
void SingleEndedPassOf(benchmark::State& state, const std::array<std::string, 5>& texts) {
    Room room{};
    for (auto _ : state) {
        const harmcalc::Ordinates o{FieldValue(texts[0]), FieldValue(texts[1]),
                                    FieldValue(texts[2]), FieldValue(texts[3]),
                                    FieldValue(texts[4])};
        auto pass = harmcalc::WritePass(o, ".", room.data());
        benchmark::DoNotOptimize(pass);
        benchmark::ClobberMemory();
    }
}

// The floor a pass is measured against: only the formulas, the checks and the roundings, from
// five doubles already read to four rounded floats; no text is read or written.
void ArithmeticFloor(benchmark::State& state) {
    harmcalc::Ordinates o{100, 75, 50, 27, 5};
    std::array<float, harmcalc::kShownCoefficientCount> shown{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(o);
        const harmcalc::HarmonicResult r = harmcalc::AnalyzeOrdinates(o);
        bool showable = r.A1 != 0.0;
        for (const double a : {r.A1, r.A2, r.A3, r.A4}) {
            showable = showable && std::isfinite(a) &&
                       (a == 0.0 || a * a >= std::numeric_limits<double>::min());
        }
        const auto coefficients = harmcalc::ShownCoefficients(r);
        for (std::size_t i = 0; i < coefficients.size(); ++i) {
            showable = showable && std::fabs(coefficients[i]) <=
                                       static_cast<double>(std::numeric_limits<float>::max());
            shown[i] = static_cast<float>(coefficients[i]);
            showable = showable && harmcalc::RoundsSafely(shown[i]);
            harmcalc::RoundToHundredths(shown[i]);
        }
        benchmark::DoNotOptimize(showable);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(ArithmeticFloor);

void SingleEndedPass(benchmark::State& state) {
    SingleEndedPassOf(state, {"100", "75", "50", "27", "5"});
}
BENCHMARK(SingleEndedPass);

void PushPullPass(benchmark::State& state) {
    const std::array<std::string, 3> texts = {"120", "75", "40"};
    Room room{};
    for (auto _ : state) {
        const double k = harmcalc::AsymmetryFromRow(2);
        const auto o = harmcalc::PushPullOrdinates(FieldValue(texts[0]), FieldValue(texts[1]),
                                                   FieldValue(texts[2]), k);
        auto pass = harmcalc::WritePass(o, ".", room.data());
        benchmark::DoNotOptimize(pass);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PushPullPass);

// Typed texts with decimals, as read off a characteristic.
void SingleEndedPassWithDecimals(benchmark::State& state) {
    SingleEndedPassOf(state, {"20.155", "127.115", "114.566", "38.26", "74.315"});
}
BENCHMARK(SingleEndedPassWithDecimals);

// The older form, with its four strings.
void SingleEndedPassIntoStrings(benchmark::State& state) {
    const std::array<std::string, 5> texts = {"100", "75", "50", "27", "5"};
    for (auto _ : state) {
        const harmcalc::Ordinates o{FieldValue(texts[0]), FieldValue(texts[1]),
                                    FieldValue(texts[2]), FieldValue(texts[3]),
                                    FieldValue(texts[4])};
        auto outcome = harmcalc::RunPass(o, ".");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(SingleEndedPassIntoStrings);

void FieldValueAlone(benchmark::State& state) {
    const std::string text = " 12.5E1";
    for (auto _ : state)
        benchmark::DoNotOptimize(FieldValue(text));
}
BENCHMARK(FieldValueAlone);

// The common field, on the short path.
void FieldValueShortDecimal(benchmark::State& state) {
    std::string text = "127.115";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(FieldValue(text));
    }
}
BENCHMARK(FieldValueShortDecimal);

void ResultTextAlone(benchmark::State& state) {
    float value = 458.26F;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        auto text = harmcalc::ResultText(value, ".");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(ResultTextAlone);

// The companion's way: the whole display path into a buffer, nothing allocated.
void DisplayPathIntoABuffer(benchmark::State& state) {
    const harmcalc::HarmonicResult result = harmcalc::AnalyzeOrdinates({100, 75, 50, 27, 5});
    const auto coefficients = harmcalc::ShownCoefficients(result);
    std::array<char, 4 * (harmcalc::kResultTextMaxLength + 1)> buffer{};
    for (auto _ : state) {
        char* p = buffer.data();
        for (const double coefficient : coefficients)
            p = harmcalc::WriteDisplayCoefficient(coefficient, ".", p);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(DisplayPathIntoABuffer);

// A result text that takes the general form (not a whole number of hundredths).
void ResultTextGeneralForm(benchmark::State& state) {
    float value = 1.234567e-5F;
    std::array<char, harmcalc::kResultTextMaxLength + 1> buffer{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(harmcalc::WriteResultText(value, ".", buffer.data()));
    }
}
BENCHMARK(ResultTextGeneralForm);

}  // namespace

BENCHMARK_MAIN();
