#include "plot/stage_picture.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

// The pictures as a reader's tools see them: a real XML parser, rsvg-convert and the pixels of
// its rendering (tests/stage_picture_check.py).

namespace harmcalc::plot {
namespace {

using harmcalc::testing_support::PrintTo;

// ---- The picture ------------------------------------------------------------------------------

struct PictureRow {
    std::string name;
    StageCase input;
    std::string separator = ",";
};

void PrintTo(const PictureRow& row, std::ostream* out) {
    *out << row.name;
}

PassStatus Draw(std::string& out, const StageCase& c, std::string_view separator) {
    return AppendStagePicture(out, ReportStage(c, separator));
}

StageCase Se(double a, double b, double c, double d, double e) {
    return {false, {a, b, c, d, e}, -1};
}
StageCase Pp(double a, double b, double c, std::int16_t row) {
    return {true, {a, b, c, 0, 0}, row};
}

// An interpreter with lxml: the system's own where a python3 earlier on the path lacks it.
std::optional<std::string> CheckingPython() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string probe = std::string(python) + " -c \"import lxml.etree\" >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0)
            return python;
    }
    return std::nullopt;
}

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stage-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class Picture : public ::testing::TestWithParam<PictureRow> {};

TEST_P(Picture, IsWellFormedLegibleAndRenders) {
    const auto& c = GetParam();
    std::string svg;
    ASSERT_EQ(Draw(svg, c.input, c.separator), PassStatus::Shown);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    const auto python = CheckingPython();
    ASSERT_TRUE(python) << "python3 with lxml is needed (tools/deps.sh)";
    const TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const auto svg_path = dir.path() / "stage.svg";
    std::ofstream(svg_path, std::ios::binary) << svg;
    const std::string command = *python + " " HARMCALC_STAGE_CHECK " " + svg_path.string() + " " +
                                (dir.path() / "stage.png").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

INSTANTIATE_TEST_SUITE_P(
    Stage, Picture,
    ::testing::Values(
        PictureRow{"SingleEnded", Se(100, 75, 50, 27, 5)},
        PictureRow{"SingleEndedFullStop", Se(100, 75, 50, 27, 5), "."},
        PictureRow{"PushPull", Pp(120, 75, 40, 2)},
        PictureRow{"PushPullWithoutAsymmetry", Pp(120, 75, 40, -1)},
        PictureRow{"Negative", Se(-5, -20, -40, -71, -100)},
        PictureRow{"Tiny", Se(1.3e-9, 9.1e-10, 5e-10, 2.2e-10, 1e-11)},
        PictureRow{"Huge", Se(7.1e150, 5e150, 3.3e150, 1.2e150, -4e149)},
        PictureRow{"NearlyFlat", Se(50, 50, 50, 50, 50.00000000001)},
        PictureRow{"Linear", Se(100, 75, 50, 25, 0)},
        PictureRow{"FundamentalTurns", Se(2, -0.5, 0, 0.5, -2)},
        // Harmonics above the fundamental: bars above 0 dB, the curve in the thousands.
        PictureRow{"HarmonicsAboveFundamental", Se(11, 0, 0, 0, 10)},
        PictureRow{"Lopsided", Se(1e-3, 0, 0, 0, 1e3)},
        PictureRow{"LongValues",
                   Se(-2.2250738585072014e-150, -1.2345678901234567e-150, -2.2250738585072014e-150,
                      -1.2345678901234568e-150, -1.2345678901234567e-158)},
        // A separator is the user's: even a strange one cannot break the document.
        PictureRow{"MarkupSeparator", Se(100, 75, 50, 27, 5), "<&>"},
        PictureRow{"InvalidSeparator", Se(100, 75, 50, 27, 5), "\xFF"},
        PictureRow{"WideSeparator", Se(100, 75, 50, 27, 5), "\xD9\xAB"}),
    harmcalc::testing_support::ByName{});

}  // namespace
}  // namespace harmcalc::plot
