#include "design/curves.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace harmcalc::design {
namespace {

struct GoodRow {
    std::string name;
    std::string text;
    std::vector<double> grids;
    double ua_first_point = 0.0;  // of the lowest grid's curve
    double ia_first_point = 0.0;
    std::size_t points_of_last = 0;
};

class GoodFiles : public ::testing::TestWithParam<GoodRow> {};

TEST_P(GoodFiles, AreRead) {
    const auto read = ReadFamily(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<Family>(read))
        << FormatCurveFileError("f.csv", std::get<CurveFileError>(read));
    const Family& f = std::get<Family>(read);
    ASSERT_EQ(f.curves.size(), GetParam().grids.size());
    for (std::size_t k = 0; k < f.curves.size(); ++k)
        EXPECT_EQ(f.curves[k].grid, GetParam().grids[k]);
    EXPECT_EQ(f.curves.front().ua.front(), GetParam().ua_first_point);
    EXPECT_EQ(f.curves.front().ia.front(), GetParam().ia_first_point);
    EXPECT_EQ(f.curves.back().ua.size(), GetParam().points_of_last);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, GoodFiles,
    ::testing::Values(
        GoodRow{"CommaFullStop", "Ua,0,-2\n0,0,0\n100,1.5,0.25\n200,4,1.5\n", {-2, 0}, 0, 0, 3},
        GoodRow{"RussianSpreadsheet",
                "\xEF\xBB\xBFUa, В;0 В;\xE2\x88\x92"
                "2 В\r\n50;0,5;\r\n100;1,5;0,25\r\n"
                "200;4;1,5\r\n",
                {-2, 0},
                100,
                0.25,
                3},
        GoodRow{"TabsAndUgPrefix",
                "# traced\nUa\tUg=-1\tUg=-2V\n\n100\t1\t0.5\n300\t3\t2\n",
                {-2, -1},
                100,
                0.5,
                2},
        GoodRow{"EmptyCellsEndShortCurves",
                "Ua,0,-1,-2\n0,0,0,0\n50,1,,\n100,2,1,\n150,3,2,1\n"
                "200,,3,2\n",
                {-2, -1, 0},
                0,
                0,
                4},
        GoodRow{"PairsOfUaAndIa",
                "Ua,0,Ua,-2\n0,0,100,0.5\n100,2,200,1\n150,3,,\n",
                {-2, 0},
                100,
                0.5,
                3},
        GoodRow{
            "ExponentsAndSigns", "Ua;+0;-1,5\n1e2;1,5e0;2E-1\n2e2;3;1\n", {-1.5, 0}, 100, 0.2, 2}),
    [](const auto& row) { return row.param.name; });

struct BadRow {
    std::string name;
    std::string text;
    std::string message;  // FILE:LINE:COLUMN: reason
};

class BadFiles : public ::testing::TestWithParam<BadRow> {};

TEST_P(BadFiles, NameTheirPlaceAndReason) {
    const auto read = ReadFamily(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<CurveFileError>(read));
    EXPECT_EQ(FormatCurveFileError("v.csv", std::get<CurveFileError>(read)), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, BadFiles,
    ::testing::Values(
        BadRow{"NotANumber", "Ua,0,-2\n0,0,0\n100,1.5,O.25\n", "v.csv:3:9: not a number: 'O.25'"},
        BadRow{"NotANumberUa", "Ua;0;-2\n0;0;0\n1OO;1,5;0,25\n", "v.csv:3:1: not a number: '1OO'"},
        BadRow{"OtherDecimalMark", "Ua;0;-2\n0;0;0\n100;1,5;0.25\n",
               "v.csv:3:9: not a number: '0.25'"},
        BadRow{"DuplicateGrid", "Ua,0,-2,-2V\n0,0,0,0\n100,1,2,3\n",
               "v.csv:1:9: duplicate grid voltage -2 V (also at column 6)"},
        BadRow{"NotAGridVoltage", "Ua,0,Ia\n0,0,0\n100,1,2\n",
               "v.csv:1:6: not a grid voltage: 'Ia'"},
        BadRow{"UaNotIncreasing", "Ua,0,-2\n0,0,0\n100,1,0.5\n100,2,1\n",
               "v.csv:4:1: Ua not increasing along the curve Ug = 0 V (line 3 has 100 V)"},
        BadRow{"UaDecreasingInAPair", "Ua,0,Ua,-2\n0,0,100,0.5\n100,2,50,1\n",
               "v.csv:3:7: Ua not increasing along the curve Ug = -2 V (line 2 has 100 V)"},
        BadRow{"OneCurve", "Ua,0\n0,0\n100,1\n",
               "v.csv:1:1: fewer than two curves: the header names 1"},
        BadRow{"NegativeCurrent", "Ua,0,-2\n0,0,0\n100,1,-0.5\n",
               "v.csv:3:7: negative current '-0.5'"},
        BadRow{"CurveOfOnePoint", "Ua,0,-2\n0,0,\n100,1,0.5\n",
               "v.csv:1:6: the curve Ug = -2 V has fewer than two points"},
        BadRow{"TooManyCells", "Ua,0,-2\n0,0,0,7\n",
               "v.csv:2:7: more cells than the header has columns (3)"},
        BadRow{"CurrentWithoutUa", "Ua,0,-2\n0,0,0\n,1,0.5\n", "v.csv:3:2: a current without Ua"},
        BadRow{"Empty", "", "v.csv:1:1: no header line: the file is empty"},
        BadRow{"ControlCharactersEscaped", "Ua,0,-2\n0,0,0\n100,1,\x1b[2J\n",
               "v.csv:3:7: not a number: '\\x1B[2J'"}),
    [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace harmcalc::design
