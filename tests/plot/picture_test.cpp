#include "plot/stage_picture.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calc/display_path.h"
#include "calc/pass.h"
#include "tests/plot/picture_cases.h"
#include "tests/plot/picture_geometry.h"

namespace harmcalc::plot {
namespace {

// ---- The picture ------------------------------------------------------------------------------

using harmcalc::testing_support::PrintTo;
using picture_testing::Draw;
using picture_testing::PictureFaults;
using picture_testing::PictureRow;
using picture_testing::Pp;
using picture_testing::ReadElements;
using picture_testing::Se;
using picture_testing::SvgElement;

std::string Picture(const StageCase& c, std::string_view separator = ",") {
    std::string svg;
    EXPECT_EQ(Draw(svg, c, separator), PassStatus::Shown);
    return svg;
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

// ---- What every picture must show -----------------------------------------------------------

class Geometry : public ::testing::TestWithParam<PictureRow> {};

TEST_P(Geometry, KeepsEveryRule) {
    const auto& c = GetParam();
    const std::string svg = Picture(c.input, c.separator);
    EXPECT_EQ(PictureFaults(svg), std::vector<std::string>{});
}

std::vector<PictureRow> AllPictureRows() {
    auto rows = picture_testing::PictureRows();
    for (auto& row : picture_testing::PushPullRowPictures())
        rows.push_back(std::move(row));
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Picture, Geometry, ::testing::ValuesIn(AllPictureRows()),
                         harmcalc::testing_support::ByName{});

// Random stages at every scale, single-ended and push-pull at every row: the rules hold for each
// the windows can show.
TEST(Geometry, KeepsEveryRuleOverRandomStages) {
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const std::array<double, 7> scales = {1e-9, 1e-3, 1, 50, 1e3, 1e6, 1e150};
    int drawn = 0;
    for (int i = 0; i < 400; ++i) {
        const double scale = scales[static_cast<std::size_t>(i) % scales.size()];
        std::array<double, 5> v{};
        for (double& x : v)
            x = unit(random) * scale;
        std::sort(v.begin(), v.end(), std::greater<>());
        const StageCase c = i % 3 == 0
                                ? Pp(std::fabs(v[0]), std::fabs(v[1]) / 2, std::fabs(v[2]) / 4,
                                     static_cast<std::int16_t>(i % 11 - 1))
                                : Se(v[0], v[1], v[2], v[3], v[4]);
        std::string svg;
        if (Draw(svg, c, ",") != PassStatus::Shown)
            continue;
        ++drawn;
        EXPECT_EQ(PictureFaults(svg), std::vector<std::string>{}) << ReportStage(c, ",").case_line;
    }
    EXPECT_GT(drawn, 350);
}

// The README's cases, literally: where the ordinates stand, what the bars say, where the Кг
// curve ends.
struct ReadmeRow {
    std::string name;
    StageCase input;
    std::array<std::string, 4> bars;
    std::string last_total_point;
};

class Readme : public ::testing::TestWithParam<ReadmeRow> {};

TEST_P(Readme, ShowsItsFiguresWhereTheyBelong) {
    const auto& c = GetParam();
    const auto elements = ReadElements(Picture(c.input));
    std::vector<std::string> circles;
    std::vector<std::string> bar_labels;
    std::string last_total_point;
    for (const SvgElement& e : elements) {
        if (e.name == "circle" && e.Attribute("r") == "4")
            circles.push_back(e.Attribute("cx"));
        if (e.name == "text" && e.Attribute("text-anchor") == "middle" && e.text.ends_with(" %") &&
            e.Number("y") < 700)
            bar_labels.push_back(e.text);
        if (e.name == "polyline" && e.Attribute("stroke") == "#111111") {
            const std::string points = e.Attribute("points");
            last_total_point = points.substr(points.rfind(' ') + 1);
        }
    }
    // The legend's circle, then 0, 60, 90, 120 and 180 degrees over 840 points for 360.
    EXPECT_EQ(circles, (std::vector<std::string>{"645", "80", "220", "290", "360", "500"}));
    EXPECT_EQ(bar_labels, std::vector<std::string>(c.bars.begin(), c.bars.end()));
    EXPECT_EQ(last_total_point, c.last_total_point);
}

INSTANTIATE_TEST_SUITE_P(
    Picture, Readme,
    ::testing::Values(
        // Кг = 2.6971 % on a scale of 0 to 3 over 230 points from y = 700.
        ReadmeRow{"SingleEnded",
                  Se(100, 75, 50, 27, 5),
                  {"100 %", "2,62 %", "0,35 %", "0,52 %"},
                  "920,493.22"},
        ReadmeRow{
            "PushPull", Pp(120, 75, 40, 2), {"100 %", "0,46 %", "7,69 %", "0,23 %"}, "920,478.35"}),
    harmcalc::testing_support::ByName{});

// The caption names the list's row at every row, and says when none is chosen.
TEST(Picture, CaptionNamesTheAsymmetryAtEveryRow) {
    for (std::int16_t row = -1; row < 10; ++row) {
        const std::string expected =
            "PP: Iamax = 120, Ia1 = 75, Ia0 = 40 mA; асимметрия " +
            (row < 0 ? std::string("не выбрана") : std::to_string(row + 1) + " %");
        EXPECT_EQ(ReportStage(Pp(120, 75, 40, row), ",").case_line, expected) << row;
        EXPECT_NE(Picture(Pp(120, 75, 40, row)).find(">" + expected + "<"), std::string::npos)
            << row;
    }
}

// Under the drive panel a push-pull picture says what its drive curve cannot show; a
// single-ended one has no such line.
TEST(Picture, PushPullDriveSaysWhatItCannotShow) {
    const std::string limits = ">Двухтактный: без переходных искажений и сдвига рабочей точки<";
    EXPECT_EQ(Picture(Se(100, 75, 50, 27, 5)).find(limits), std::string::npos);
    for (const std::int16_t row : {std::int16_t{-1}, std::int16_t{0}, std::int16_t{9}})
        EXPECT_NE(Picture(Pp(120, 75, 40, row)).find(limits), std::string::npos) << row;
}

// Only the windows' pass writes ShownValue: after a pass, the report and the picture of another
// case leave it holding the pass's rounded total.
TEST(Picture, LeavesShownValueToThePass) {
    std::string room(PassTextRoom(1), '\0');
    // The windows' pass, the one that goes through ShownValue.
    const PassReport pass = WritePass({100, 75, 50, 27, 5}, ",", room.data(), '\t',
                                      [](std::size_t, std::string_view) {});
    ASSERT_EQ(pass.status, PassStatus::Shown);
    ASSERT_EQ(ShownValue, 2.7F);
    for (const StageCase& c : {Se(100, 75, 50, 27, 5), Pp(120, 75, 40, 2)}) {
        const StageReport report = ReportStage(c, ",");
        std::string svg;
        EXPECT_EQ(AppendStagePicture(svg, report), PassStatus::Shown);
        (void)DriveCurve(report.analysis, 10, ",");
        EXPECT_EQ(ShownValue, 2.7F);
    }
}

}  // namespace
}  // namespace harmcalc::plot
