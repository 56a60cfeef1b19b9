#include "plot/stage_picture.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "plot/axis.h"
#include "plot/svg.h"

namespace harmcalc::plot {
namespace {

using harmcalc::testing_support::PrintTo;

struct EscapeRow {
    std::string name;
    std::string input;
    std::string expected;
};

class Escape : public ::testing::TestWithParam<EscapeRow> {};

TEST_P(Escape, KeepsTheDocumentWellFormed) {
    std::string out;
    AppendEscaped(out, GetParam().input);
    EXPECT_EQ(out, GetParam().expected);
}

const std::string kReplacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Svg, Escape,
    ::testing::Values(
        EscapeRow{"Plain", "Кг2 = 2,62 %", "Кг2 = 2,62 %"},
        EscapeRow{"Markup", "a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
        EscapeRow{"TabAndLineFeed", "a\tb\n", "a\tb\n"},
        EscapeRow{"Control", std::string("a\x01\x1b", 3) + "b",
                  "a" + kReplacement + kReplacement + "b"},
        EscapeRow{"Nul", std::string("a\0b", 3), "a" + kReplacement + "b"},
        EscapeRow{"StrayContinuation", "\x80x", kReplacement + "x"},
        EscapeRow{"Latin1", "\xE9t\xE9", kReplacement + "t" + kReplacement},
        EscapeRow{"Truncated", "\xD0", kReplacement},
        EscapeRow{"Overlong", "\xC0\xAF", kReplacement + kReplacement},
        EscapeRow{"Surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        EscapeRow{"NonCharacter", "\xEF\xBF\xBE", kReplacement + kReplacement + kReplacement},
        EscapeRow{"FourBytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}),
    harmcalc::testing_support::ByName{});

TEST(Svg, CoordinatesHaveTwoDecimalsAtMost) {
    const auto text = [](double v) {
        std::string out;
        AppendCoordinate(out, v);
        return out;
    };
    EXPECT_EQ(text(0), "0");
    EXPECT_EQ(text(12.5), "12.5");
    EXPECT_EQ(text(-3.25), "-3.25");
    EXPECT_EQ(text(7.004), "7");
    EXPECT_EQ(text(0.07), "0.07");
    EXPECT_EQ(text(-0.001), "0");
    EXPECT_EQ(text(1e300), "1000000");
    EXPECT_EQ(text(-std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(text(std::nan("")), "0");
}

TEST(Svg, ElementsCloseInOrder) {
    std::string out;
    {
        SvgDocument svg(out, 10, 20);
        svg.Open("g", {{"fill", "a&b"}});
        svg.TextElement("text", {{"x", 1.5}}, "<1>");
        svg.Polyline(std::vector<Point>{{0, 0}, {1, 2}}, {{"stroke", "#000"}});
        svg.Finish();
    }
    EXPECT_EQ(out,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"10\" "
              "height=\"20\" viewBox=\"0 0 10 20\">\n"
              "<g fill=\"a&amp;b\">\n"
              "<text x=\"1.5\">&lt;1&gt;</text>\n"
              "<polyline stroke=\"#000\" points=\"0,0 1,2\"/>\n"
              "</g>\n"
              "</svg>\n");
}

struct AxisRow {
    std::string name;
    double lo;
    double hi;
    std::vector<std::string> labels;
    std::string offset;
    std::string exponent;
};

class Axes : public ::testing::TestWithParam<AxisRow> {};

TEST_P(Axes, HaveRoundTicksAndShortLabels) {
    const auto& c = GetParam();
    const Axis axis = MakeAxis(c.lo, c.hi, 5, ",");
    EXPECT_EQ(axis.labels, c.labels);
    EXPECT_EQ(axis.offset, c.offset);
    EXPECT_EQ(axis.exponent, c.exponent);
    ASSERT_EQ(axis.ticks.size(), axis.labels.size());
    EXPECT_LE(axis.lo, c.lo);
    EXPECT_GE(axis.hi, c.hi);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, Axes,
    ::testing::Values(
        AxisRow{"Percent", 0, 100, {"0", "20", "40", "60", "80", "100"}, "", ""},
        AxisRow{"Current", 5, 100, {"0", "20", "40", "60", "80", "100"}, "", ""},
        AxisRow{"Decibels", -49.13, 0, {"−50", "−40", "−30", "−20", "−10", "0"}, "", ""},
        AxisRow{"Small", 0, 2.7, {"0", "1", "2", "3"}, "", ""},
        AxisRow{"Nano", -0.4e-9, 1.3e-9, {"−0,5", "0,0", "0,5", "1,0", "1,5"}, "", "10⁻⁹"},
        AxisRow{"Huge", -4e149, 7.1e150, {"−2", "0", "2", "4", "6", "8"}, "", "10¹⁵⁰"},
        AxisRow{
            "Narrow", 50 - 4e-10, 50 + 4e-10, {"−400", "−200", "0", "200", "400"}, "− 50", "10⁻¹²"},
        AxisRow{"NarrowNegative",
                -50 - 4e-10,
                -50 + 4e-10,
                {"−400", "−200", "0", "200", "400"},
                "+ 50",
                "10⁻¹²"},
        AxisRow{"NoWidth", 3, 3, {"2,6", "2,8", "3,0", "3,2", "3,4"}, "", ""},
        AxisRow{"Zero", 0, 0, {"−1,0", "−0,5", "0,0", "0,5", "1,0"}, "", ""}),
    harmcalc::testing_support::ByName{});

// ---- The picture ------------------------------------------------------------------------------

PassStatus Draw(std::string& out, const StageCase& c, std::string_view separator) {
    return AppendStagePicture(out, ReportStage(c, separator));
}

StageCase Se(double a, double b, double c, double d, double e) {
    return {false, {a, b, c, d, e}, -1};
}
StageCase Pp(double a, double b, double c, std::int16_t row) {
    return {true, {a, b, c, 0, 0}, row};
}

TEST(Picture, ShowsTheCaseAndItsFigures) {
    std::string svg;
    ASSERT_EQ(Draw(svg, Se(100, 75, 50, 27, 5), ","), PassStatus::Shown);
    for (const char* text :
         {"SE: Iamax = 100, Ia1 = 75, Ia0 = 50, Ia2 = 27, Iamin = 5 mA",
          "Кг2 = 2,62 %,   Кг3 = 0,35 %,   Кг4 = 0,52 %,   Кг = 2,7 %",
          "ΔI = 1,5 mA (3,00 % от Ia0)", ">−31,63 дБ<", ">−49,13 дБ<", ">−45,61 дБ<", ">2,62 %<",
          ">Ia (mA)<", ">Уровень (дБ)<", ">Кг (%)<", "Анодный ток за период", "интерполяция"}) {
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    }
    std::string pp;
    ASSERT_EQ(Draw(pp, Pp(120, 75, 40, 2), "."), PassStatus::Shown);
    EXPECT_NE(pp.find("PP: Iamax = 120, Ia1 = 75, Ia0 = 40 mA; асимметрия 3 %"), std::string::npos);
    EXPECT_NE(pp.find("Кг2 = 0.46 %"), std::string::npos);
}

TEST(Picture, IsTheSameEveryTime) {
    std::string first;
    std::string second;
    (void)Draw(first, Pp(120, 75, 40, 2), ",");
    (void)Draw(second, Pp(120, 75, 40, 2), ",");
    EXPECT_EQ(first, second);
}

TEST(Picture, NothingForACaseTheWindowsCannotShow) {
    for (const auto& [c, status] :
         {std::pair{Se(50, 50, 50, 50, 50), PassStatus::Undefined},
          std::pair{Se(0, 0, 0, 0, 0), PassStatus::Undefined},
          std::pair{Pp(0, 0, 40, 2), PassStatus::Undefined},
          std::pair{Se(std::numeric_limits<double>::infinity(), 75, 50, 27, 5),
                    PassStatus::OutOfRange},
          std::pair{Se(1e-162, 0, 0, 0, 0), PassStatus::OutOfRange}}) {
        std::string out = "kept";
        EXPECT_EQ(Draw(out, c, ","), status);
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace
}  // namespace harmcalc::plot
