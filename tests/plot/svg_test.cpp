#include "plot/svg.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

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
    AppendXmlEscaped(out, GetParam().input);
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

}  // namespace
}  // namespace harmcalc::plot
