// What the page's tests compare it with, as JSON on standard output, from the native build of
// the same code:
//   native_tables windows   the window cases of the desktop suites (tests/ui/window_cases.h)
//   native_tables oracle    typed texts and the texts the native core shows for them
//   native_tables stage     the stage's picture of the first worked pass of each window, with
//                           a comma, as the page below a window under Russian settings draws it
// Exit status 0, 2 for a wrong argument.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calc/display_path.h"
#include "calc/field_value.h"
#include "calc/pass.h"
#include "calc/push_pull.h"
#include "plot/stage_picture.h"
#include "tests/ui/window_cases.h"

namespace {

namespace cases = harmcalc::ui::cases;

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <class Texts>
std::string List(const Texts& texts) {
    std::string out = "[";
    for (const auto& text : texts)
        out += (out.size() > 1 ? "," : "") + Quoted(text);
    return out + "]";
}

const char* KindName(cases::Kind kind) {
    switch (kind) {
        case cases::Kind::Label:
            return "label";
        case cases::Kind::TextBox:
            return "textbox";
        case cases::Kind::Button:
            return "button";
        case cases::Kind::List:
            return "list";
        case cases::Kind::Image:
            return "image";
    }
    return "";
}

const char* ListActionName(cases::ListAction action) {
    switch (action) {
        case cases::ListAction::Up:
            return "Up";
        case cases::ListAction::Down:
            return "Down";
        case cases::ListAction::Home:
            return "Home";
        case cases::ListAction::End:
            return "End";
        case cases::ListAction::ControlSpace:
            return "ControlSpace";
        case cases::ListAction::Click:
            return "Click";
        case cases::ListAction::ControlClick:
            return "ControlClick";
    }
    return "";
}

void PrintWindows() {
    std::string out = "{\"windows\":[";
    bool first_window = true;
    for (const cases::Window& window : cases::kWindows) {
        out += first_window ? "" : ",";
        first_window = false;
        out += "{\"name\":" + Quoted(window.name) + ",\"caption\":" + Quoted(window.caption) +
               ",\"width\":" + std::to_string(window.width) +
               ",\"height\":" + std::to_string(window.height) + ",\"controls\":[";
        bool first_control = true;
        for (const cases::Control& control : window.controls) {
            out += first_control ? "" : ",";
            first_control = false;
            std::array<char, 32> points{};
            std::snprintf(points.data(), points.size(), "%g", control.points);
            out += "{\"name\":" + Quoted(control.name) + ",\"kind\":\"" + KindName(control.kind) +
                   "\",\"caption\":" +
                   (control.caption != nullptr ? Quoted(control.caption) : "null") +
                   ",\"left\":" + std::to_string(control.left) +
                   ",\"top\":" + std::to_string(control.top) +
                   ",\"width\":" + std::to_string(control.width) +
                   ",\"height\":" + std::to_string(control.height) +
                   ",\"points\":" + points.data() + "}";
        }
        out += "],\"focus_order\":" + List(window.focus_order) + "}";
    }
    out += "],\"single_ended_passes\":[";
    for (std::size_t i = 0; i < cases::kSingleEndedPasses.size(); ++i) {
        const auto& pass = cases::kSingleEndedPasses[i];
        out += (i > 0 ? "," : "") + std::string("{\"name\":") + Quoted(pass.name) +
               ",\"texts\":" + List(pass.texts) + ",\"results\":" + List(pass.results) + "}";
    }
    out += "],\"push_pull_passes\":[";
    for (std::size_t i = 0; i < cases::kPushPullPasses.size(); ++i) {
        const auto& pass = cases::kPushPullPasses[i];
        out += (i > 0 ? "," : "") + std::string("{\"name\":") + Quoted(pass.name) +
               ",\"texts\":" + List(pass.texts) + ",\"row\":" + std::to_string(pass.row) +
               ",\"results\":" + List(pass.results) + "}";
    }
    out += "],\"failed_passes\":[";
    for (std::size_t i = 0; i < cases::kFailedPasses.size(); ++i) {
        const auto& pass = cases::kFailedPasses[i];
        out += (i > 0 ? "," : "") + std::string("{\"name\":") + Quoted(pass.name) +
               ",\"push_pull\":" + (pass.push_pull ? "true" : "false") +
               ",\"texts\":" + List(pass.texts) + ",\"message\":" + Quoted(pass.message) + "}";
    }
    out += "],\"list_cases\":[";
    for (std::size_t i = 0; i < cases::kListCases.size(); ++i) {
        const auto& list_case = cases::kListCases[i];
        out += (i > 0 ? "," : "") + std::string("{\"name\":") + Quoted(list_case.name) +
               ",\"steps\":[";
        for (std::size_t j = 0; j < list_case.steps.size(); ++j) {
            const auto& step = list_case.steps[j];
            out += (j > 0 ? "," : "") + std::string("{\"action\":\"") +
                   ListActionName(step.action) + "\",\"row\":" + std::to_string(step.row) + "}";
        }
        out += "],\"selected\":" + std::to_string(list_case.selected) + "}";
    }
    out += "],\"extreme_passes\":[";
    for (std::size_t i = 0; i < cases::kExtremePasses.size(); ++i) {
        const auto& pass = cases::kExtremePasses[i];
        out += (i > 0 ? "," : "") + std::string("{\"name\":") + Quoted(pass.name) +
               ",\"texts\":" + List(pass.texts) + ",\"results\":" + List(pass.results) + "}";
    }
    out += "],\"undefined_message\":" + Quoted(cases::kUndefinedMessage) +
           ",\"out_of_range_message\":" + Quoted(cases::kOutOfRangeMessage) + "}\n";
    std::fputs(out.c_str(), stdout);
}

// The same numbers on every machine: SplitMix64.
class Numbers {
  public:
    std::uint64_t Next() {
        state_ += 0x9e3779b97f4a7c15U;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9U;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111ebU;
        return z ^ (z >> 31U);
    }
    int Below(int limit) { return static_cast<int>(Next() % static_cast<std::uint64_t>(limit)); }

  private:
    std::uint64_t state_ = 20261222;
};

std::string Printed(const char* format, double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

// A text a user might type into a box, from the plain to the odd: whole and decimal numbers of
// the sizes a characteristic gives, numbers written to the last bit, exponents, blanks inside,
// units after the number, values at and beyond the ends of double and single precision.
std::string FieldText(Numbers& numbers) {
    const double unit = static_cast<double>(numbers.Next() >> 11U) * 0x1p-53;
    switch (numbers.Below(12)) {
        case 0:
            return std::to_string(numbers.Below(200));
        case 1:
            return Printed("%.1f", unit * 150.0);
        case 2:
            return Printed("%.2f", unit * 150.0);
        case 3:
            return Printed("%.3f", unit * 150.0);
        case 4:
            return Printed("%.17g", unit * 150.0);
        case 5:
            return Printed("%.6e", unit * 150.0);
        case 6:
            return " " + std::to_string(numbers.Below(100)) + " ." +
                   std::to_string(numbers.Below(10));
        case 7:
            return std::to_string(numbers.Below(150)) + "mA";
        case 8:
            return "-" + Printed("%.2f", unit * 20.0);
        case 9:
            return "";
        case 10: {
            constexpr std::array<const char*, 12> kEdges = {"1e308",
                                                            "1.7976931348623157e308",
                                                            "1e309",
                                                            "4.9e-324",
                                                            "2.2250738585072014e-308",
                                                            "1e-400",
                                                            "3.4028235e38",
                                                            "3.5e38",
                                                            "1e-45",
                                                            "0.0000000000000000000001",
                                                            "5E1",
                                                            "1.5E+"};
            return kEdges[static_cast<std::size_t>(numbers.Below(static_cast<int>(kEdges.size())))];
        }
        default: {
            std::string digits;
            const int length = 20 + numbers.Below(40);
            for (int i = 0; i < length; ++i)
                digits += static_cast<char>('0' + numbers.Below(10));
            digits.insert(static_cast<std::size_t>(1 + numbers.Below(3)), ".");
            return digits;
        }
    }
}

std::string Outcome(const harmcalc::Ordinates& ordinates) {
    const harmcalc::PassOutcome outcome = harmcalc::RunPass(ordinates, ".");
    switch (outcome.status) {
        case harmcalc::PassStatus::Shown:
            return "\"status\":\"shown\",\"results\":" + List(outcome.texts);
        case harmcalc::PassStatus::Undefined:
            return "\"status\":\"undefined\"";
        case harmcalc::PassStatus::OutOfRange:
            return "\"status\":\"out_of_range\"";
    }
    return "";
}

void PrintOracle(int single_ended, int push_pull) {
    Numbers numbers;
    std::string out = "{\"single_ended\":[";
    for (int i = 0; i < single_ended; ++i) {
        std::array<std::string, 5> texts;
        for (std::string& text : texts)
            text = FieldText(numbers);
        harmcalc::Ordinates ordinates;
        ordinates.Iamax = harmcalc::FieldValue(texts[0]);
        ordinates.Ia1 = harmcalc::FieldValue(texts[1]);
        ordinates.Ia0 = harmcalc::FieldValue(texts[2]);
        ordinates.Ia2 = harmcalc::FieldValue(texts[3]);
        ordinates.Iamin = harmcalc::FieldValue(texts[4]);
        out += (i > 0 ? "," : "") + std::string("{\"texts\":") + List(texts) + "," +
               Outcome(ordinates) + "}";
    }
    out += "],\"push_pull\":[";
    for (int i = 0; i < push_pull; ++i) {
        std::array<std::string, 3> texts;
        for (std::string& text : texts)
            text = FieldText(numbers);
        const auto row = static_cast<std::int16_t>(numbers.Below(11) - 1);
        const harmcalc::Ordinates ordinates = harmcalc::PushPullOrdinates(
            harmcalc::FieldValue(texts[0]), harmcalc::FieldValue(texts[1]),
            harmcalc::FieldValue(texts[2]), harmcalc::AsymmetryFromRow(row));
        out += (i > 0 ? "," : "") + std::string("{\"texts\":") + List(texts) +
               ",\"row\":" + std::to_string(row) + "," + Outcome(ordinates) + "}";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
}

std::string Picture(const harmcalc::StageCase& stage_case) {
    std::string svg;
    (void)harmcalc::plot::AppendStagePicture(svg, harmcalc::ReportStage(stage_case, ","));
    return svg;
}

void PrintStage() {
    harmcalc::StageCase single_ended;
    const auto& se = cases::kSingleEndedPasses.front().texts;
    single_ended.typed = {harmcalc::FieldValue(se[0]), harmcalc::FieldValue(se[1]),
                          harmcalc::FieldValue(se[2]), harmcalc::FieldValue(se[3]),
                          harmcalc::FieldValue(se[4])};
    harmcalc::StageCase push_pull;
    const auto& pp = cases::kPushPullPasses.front();
    push_pull.push_pull = true;
    push_pull.typed = {harmcalc::FieldValue(pp.texts[0]), harmcalc::FieldValue(pp.texts[1]),
                       harmcalc::FieldValue(pp.texts[2]), 0.0, 0.0};
    push_pull.row = static_cast<std::int16_t>(pp.row);
    std::fputs(("{\"single_ended\":" + Quoted(Picture(single_ended)) +
                ",\"push_pull\":" + Quoted(Picture(push_pull)) + "}\n")
                   .c_str(),
               stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (mode == "windows") {
        PrintWindows();
    } else if (mode == "oracle") {
        PrintOracle(3000, 1500);
    } else if (mode == "stage") {
        PrintStage();
    } else {
        std::fputs("usage: native_tables windows|oracle|stage\n", stderr);
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
