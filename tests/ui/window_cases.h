#pragma once
// What the three windows must show and do, written once for every toolkit's suite: the worked
// passes, the failed passes and their warnings, and each window's controls in twips with its
// focus order. Results are written with a full stop; a suite replaces it by the separator of its
// regional settings.

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_names.h"

namespace harmcalc::ui::cases {

using harmcalc::testing_support::PrintTo;

// The separator a run's regional settings give, told from LC_ALL as the suites set it: a comma
// under Russian settings, else a full stop.
inline std::string ExpectedSeparator() {
    const char* all = std::getenv("LC_ALL");
    return all != nullptr && std::string_view(all).starts_with("ru_RU") ? "," : ".";
}

// Results as a run shows them: the full stop replaced by the separator of its settings.
template <class Texts>
std::vector<std::string> WithSeparator(const Texts& texts, const std::string& separator) {
    std::vector<std::string> shown;
    for (std::string text : texts) {
        if (const auto dot = text.find('.'); dot != std::string::npos)
            text.replace(dot, 1, separator);
        shown.push_back(text);
    }
    return shown;
}

struct SingleEndedPass {
    std::string name;
    std::array<std::string, 5> texts;  // Text1 to Text5
    std::array<std::string, 4> results;
};

inline const std::vector<SingleEndedPass> kSingleEndedPasses = {
    {"Typical", {"100", "75", "50", "27", "5"}, {"2.62", "0.35", "0.52", "2.7"}},
    {"Second", {"120", "90", "55", "25", "2"}, {"4.92", "3.28", "1.09", "6.01"}},
    {"BottomToTop", {"5", "27", "50", "75", "100"}, {"2.62", "0.35", "0.52", "2.7"}},
    {"Linear", {"100", "75", "50", "25", "0"}, {"0", "0", "0", "0"}},
    {"AboveHundred", {"10", "6", "7", "13", "0"}, {"100", "400", "200", "458.26"}},
    {"TextsReadAsNumbers",
     {" 100", "75mA", "5E1", "2 7", "5.0.1"},
     {"2.62", "0.35", "0.52", "2.7"}},
};

struct PushPullPass {
    std::string name;
    std::array<std::string, 3> texts;  // Text1 to Text3
    int row;                           // -1: no row selected
    std::array<std::string, 4> results;
};

inline const std::vector<PushPullPass> kPushPullPasses = {
    {"RowThree", {"120", "75", "40"}, 2, {"0.46", "7.69", "0.23", "7.71"}},
    {"NoRow", {"120", "75", "40"}, -1, {"0", "7.69", "0", "7.69"}},
    {"RowTen", {"120", "75", "40"}, 9, {"1.54", "7.69", "0.77", "7.88"}},
    // 7.7355 has a thousandths digit of 5, which does not raise.
    {"RowFive", {"80", "50", "30"}, 4, {"0.58", "7.69", "0.58", "7.73"}},
};

inline const std::string kUndefinedMessage =
    "Коэффициенты не определены: амплитуда первой гармоники равна нулю.";
inline const std::string kOutOfRangeMessage =
    "Коэффициенты не определены: значения выходят за допустимый диапазон.";

// A pass that cannot be shown: the results are cleared and a warning titled with the window's
// caption says why.
struct FailedPass {
    std::string name;
    bool push_pull;
    std::vector<std::string> texts;  // Text1 onwards
    std::string message;
};

inline const std::vector<FailedPass> kFailedPasses = {
    {"SingleEndedEmpty", false, {"", "", "", "", ""}, kUndefinedMessage},
    {"SingleEndedAllEqual", false, {"10", "10", "10", "10", "10"}, kUndefinedMessage},
    {"SingleEndedBeyondDouble", false, {"1e400", "75", "50", "27", "5"}, kOutOfRangeMessage},
    {"SingleEndedBeyondSingle", false, {"3e-30", "0", "1e10", "0", "0"}, kOutOfRangeMessage},
    {"SingleEndedBeyondRounding", false, {"3e-30", "0", "1e4", "0", "0"}, kOutOfRangeMessage},
    {"SingleEndedUnderflow", false, {"1e-160", "0", "0", "0", "0"}, kOutOfRangeMessage},
    {"PushPullEmpty", true, {"", "", ""}, kUndefinedMessage},
    {"PushPullOverflow", true, {"1.7e308", "1e308", "0"}, kOutOfRangeMessage},
    {"PushPullHugeDigits", true, {std::string(400, '9'), "1", "1"}, kOutOfRangeMessage},
};

enum class Kind { Label, TextBox, Button, List, Image };

struct Control {
    const char* name;
    Kind kind;
    const char* caption;           // nullptr: not compared
    int left, top, width, height;  // twips
    double points;                 // 0: the toolkit's default font
};

struct Window {
    std::string name;
    const char* caption;
    int width, height;  // client area, twips
    std::vector<Control> controls;
    std::vector<std::string> focus_order;  // from the first control, once round
};

inline const Window kMainWindow{"Form1",
                                "Расчёт коэффициента гармоник",
                                6960,
                                5205,
                                {
                                    {"Command1", Kind::Button, "SE", 240, 600, 1335, 615, 12},
                                    {"Command2", Kind::Button, "PP", 5160, 600, 1455, 615, 12},
                                    {"Command3", Kind::Button, "Выход", 2520, 3720, 1695, 495, 12},
                                    {"Label1", Kind::Label, nullptr, 2160, 4680, 2415, 255, 9.75},
                                    {"Image1", Kind::Image, "", 1920, 360, 2850, 2940, 0},
                                },
                                {"Command1", "Command2", "Command3"}};

inline const Window kSingleEndedWindow{
    "Form2",
    "SE",
    4680,
    4110,
    {
        {"Label1", Kind::Label, "Iamax (mA)", 240, 360, 1215, 255, 9.75},
        {"Text1", Kind::TextBox, "", 1680, 240, 735, 405, 9.75},
        {"Label2", Kind::Label, "Ia1 (mA)", 240, 960, 1215, 255, 9.75},
        {"Text2", Kind::TextBox, "", 1680, 840, 735, 405, 9.75},
        {"Label13", Kind::Label, "Ia0 (mA)", 240, 1560, 1215, 255, 9.75},
        {"Text3", Kind::TextBox, "", 1680, 1440, 735, 405, 9.75},
        {"Label3", Kind::Label, "Ia2 (mA)", 240, 2160, 1215, 255, 9.75},
        {"Text4", Kind::TextBox, "", 1680, 2040, 735, 405, 9.75},
        {"Label4", Kind::Label, "Iamin (mA)", 240, 2760, 1215, 255, 9.75},
        {"Text5", Kind::TextBox, "", 1680, 2640, 735, 405, 9.75},
        {"Command1", Kind::Button, "Рассчитать", 2880, 360, 1455, 375, 9.75},
        {"Label5", Kind::Label, "Кг2 (%)", 2640, 1080, 855, 255, 9.75},
        {"Label9", Kind::Label, "", 3720, 1080, 735, 255, 9.75},
        {"Label6", Kind::Label, "Кг3 (%)", 2640, 1560, 855, 255, 9.75},
        {"Label10", Kind::Label, "", 3720, 1560, 735, 255, 9.75},
        {"Label7", Kind::Label, "Кг4 (%)", 2640, 2040, 855, 255, 9.75},
        {"Label11", Kind::Label, "", 3720, 2040, 735, 255, 9.75},
        {"Label8", Kind::Label, "Кг (%)", 2640, 2520, 855, 255, 9.75},
        {"Label12", Kind::Label, "", 3720, 2520, 735, 255, 9.75},
        {"Command2", Kind::Button, "Выход", 1560, 3480, 1215, 375, 9.75},
    },
    {"Text1", "Text2", "Text3", "Text4", "Command1", "Command2", "Text5"}};

inline const Window kPushPullWindow{
    "Form3",
    "PP",
    4905,
    4710,
    {
        {"Label1", Kind::Label, "Iamax (mA)", 240, 360, 1215, 255, 9.75},
        {"Text1", Kind::TextBox, "", 1680, 240, 735, 405, 9.75},
        {"Label2", Kind::Label, "Ia1 (mA)", 240, 960, 1215, 255, 9.75},
        {"Text2", Kind::TextBox, "", 1680, 840, 735, 405, 9.75},
        {"Label13", Kind::Label, "Ia0 (mA)", 240, 1560, 1215, 255, 9.75},
        {"Text3", Kind::TextBox, "", 1680, 1440, 735, 405, 9.75},
        {"List1", Kind::List, nullptr, 840, 3120, 615, 1035, 0},
        {"Command1", Kind::Button, "Рассчитать", 2880, 360, 1695, 375, 9.75},
        {"Command2", Kind::Button, "Выход", 3120, 3720, 1095, 375, 12},
        {"Label5", Kind::Label, "Кг2 (%)", 2760, 1080, 855, 255, 9.75},
        {"Label9", Kind::Label, "", 3840, 1080, 735, 255, 9.75},
        {"Label6", Kind::Label, "Кг3 (%)", 2760, 1680, 855, 255, 9.75},
        {"Label10", Kind::Label, "", 3840, 1680, 735, 255, 9.75},
        {"Label7", Kind::Label, "Кг4 (%)", 2760, 2280, 855, 255, 9.75},
        {"Label11", Kind::Label, "", 3840, 2280, 735, 255, 9.75},
        {"Label8", Kind::Label, "Кг (%)", 2760, 2880, 855, 255, 9.75},
        {"Label12", Kind::Label, "", 3840, 2880, 735, 255, 9.75},
        {"Label3", Kind::Label, "Коэффициент", 480, 2160, 1575, 255, 9.75},
        {"Label4", Kind::Label, " асимметрии (%)", 360, 2640, 1935, 255, 9.75},
    },
    {"Text1", "Text2", "Text3", "List1", "Command1", "Command2"}};

inline const std::vector<Window> kWindows = {kMainWindow, kSingleEndedWindow, kPushPullWindow};

// What a user does to the empty list once the focus has tabbed into it.
enum class ListAction { Up, Down, Home, End, ControlSpace, Click, ControlClick };

struct ListStep {
    ListAction action;
    int row = -1;  // the row a click is on
};

struct ListCase {
    std::string name;
    std::vector<ListStep> steps;
    int selected;  // the row then selected, -1: none
};

inline const std::vector<ListCase> kListCases = {
    {"FirstDownSelectsTheFirstRow", {{ListAction::Down}}, 0},
    {"FirstUpSelectsTheFirstRow", {{ListAction::Up}}, 0},
    {"SecondDownSelectsTheSecondRow", {{ListAction::Down}, {ListAction::Down}}, 1},
    {"EndSelectsTheLastRow", {{ListAction::End}}, 9},
    {"HomeSelectsTheFirstRow", {{ListAction::End}, {ListAction::Home}}, 0},
    {"ClickSelectsItsRow", {{ListAction::Click, 4}}, 4},
    {"ControlSpaceClearsTheRow",
     {{ListAction::Down}, {ListAction::Down}, {ListAction::ControlSpace}},
     -1},
    {"ControlSpaceTakesTheClearedRowAgain",
     {{ListAction::Down},
      {ListAction::Down},
      {ListAction::ControlSpace},
      {ListAction::ControlSpace}},
     1},
    {"ControlClickClearsTheRow", {{ListAction::Click, 3}, {ListAction::ControlClick, 3}}, -1},
    {"ControlClickOnAnotherRowSelectsIt",
     {{ListAction::Click, 3}, {ListAction::ControlClick, 5}},
     5},
};

// Results too wide for their labels at the layout's size: each must show whole or elided with
// "…", never cut.
inline const std::vector<SingleEndedPass> kExtremePasses = {
    {"SevenDigitsAndAnExponent",
     {"10", "0", "0", "0", "9.9999"},
     {"1.499992E+07", "50", "4999975", "1.581131E+07"}},
    {"EightDigitsAndAnExponent",
     {"1e6", "0", "0", "0", "999999"},
     {"1.499999E+08", "50", "4.999998E+07", "1.581138E+08"}},
    {"FiveDigitsAndHundredths",
     {"5", "0", "2.5", "0", "4.99"},
     {"37425", "50", "62475", "72826.91"}},
    {"FourDigitsAndHundredths",
     {"5.3", "0", "2.5", "0", "4.99"},
     {"1279.84", "50", "2039.52", "2408.34"}},
    {"AboveHundred", {"10", "6", "7", "13", "0"}, {"100", "400", "200", "458.26"}},
};

}  // namespace harmcalc::ui::cases
