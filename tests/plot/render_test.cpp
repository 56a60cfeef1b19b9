#include "plot/stage_picture.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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

// One run of Python checks every row's picture (tests/plot/picture_check_runner.py), instead of one
// start of Python and its libraries for each; each row then reads its verdict.
class Picture : public ::testing::TestWithParam<PictureRow> {
  public:
    static void SetUpTestSuite() {
        const auto python = CheckingPython();
        if (!python) {
            problem_ = "python3 with lxml is needed (tools/deps.sh)";
            return;
        }
        dir_ = std::make_unique<TempDir>();
        if (dir_->path().empty()) {
            problem_ = "no temporary folder";
            return;
        }
        const auto listing = dir_->path() / "pictures";
        std::vector<std::string> names;
        {
            std::ofstream runs(listing, std::ios::binary);
            for (const auto& row : picture_testing::PictureRows()) {
                std::string svg;
                if (Draw(svg, row.input, row.separator) != PassStatus::Shown)
                    continue;  // the row's own test reports it
                const auto svg_path = dir_->path() / (row.name + ".svg");
                std::ofstream(svg_path, std::ios::binary) << svg;
                runs << svg_path.string() << '\t' << (dir_->path() / (row.name + ".png")).string()
                     << '\n';
                names.push_back(row.name);
            }
        }
        const auto out = dir_->path() / "verdicts";
        const std::string command = *python +
                                    " " HARMCALC_PICTURE_CHECK_RUNNER " " HARMCALC_STAGE_CHECK " " +
                                    listing.string() + " >" + out.string();
        if (std::system(command.c_str()) != 0) {
            problem_ = "the checks did not run: " + command;
            return;
        }
        std::ifstream verdicts(out);
        std::string line;
        for (const auto& name : names) {
            if (!std::getline(verdicts, line))
                break;
            verdicts_[name] = line;
        }
    }
    static void TearDownTestSuite() { dir_.reset(); }

  protected:
    static std::string Verdict(const std::string& name) {
        if (!problem_.empty())
            return problem_;
        const auto found = verdicts_.find(name);
        return found == verdicts_.end() ? "no verdict" : found->second;
    }

  private:
    static inline std::unique_ptr<TempDir> dir_;
    static inline std::map<std::string, std::string> verdicts_;
    static inline std::string problem_;
};

TEST_P(Picture, IsWellFormedLegibleAndRenders) {
    const auto& c = GetParam();
    std::string svg;
    ASSERT_EQ(Draw(svg, c.input, c.separator), PassStatus::Shown);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(Verdict(c.name), "ok");
}

INSTANTIATE_TEST_SUITE_P(Stage, Picture, ::testing::ValuesIn(picture_testing::PictureRows()),
                         harmcalc::testing_support::ByName{});

}  // namespace
}  // namespace harmcalc::plot
