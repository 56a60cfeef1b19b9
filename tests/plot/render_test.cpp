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

#include "tests/plot/picture_cases.h"

// The pictures as a reader's tools see them: a real XML parser, rsvg-convert and the pixels of
// its rendering (tests/plot/picture_check.py).

namespace harmcalc::plot {
namespace {

using harmcalc::testing_support::PrintTo;

// ---- The picture ------------------------------------------------------------------------------

using picture_testing::Draw;
using picture_testing::PictureRow;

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

INSTANTIATE_TEST_SUITE_P(Stage, Picture, ::testing::ValuesIn(picture_testing::PictureRows()),
                         harmcalc::testing_support::ByName{});

}  // namespace
}  // namespace harmcalc::plot
