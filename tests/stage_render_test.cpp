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

// Every row's picture, made once for the whole suite.
const std::vector<PictureRow>& Rows() {
    static const std::vector<PictureRow> rows = {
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
        PictureRow{"WideSeparator", Se(100, 75, 50, 27, 5), "\xD9\xAB"}};
    return rows;
}

// One run of Python checks every row's picture (tests/picture_check_runner.py), instead of one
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
            for (const auto& row : Rows()) {
                std::string svg;
                if (AppendStagePicture(svg, row.input, row.separator) != PassStatus::Shown)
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
    ASSERT_EQ(AppendStagePicture(svg, c.input, c.separator), PassStatus::Shown);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(Verdict(c.name), "ok");
}

INSTANTIATE_TEST_SUITE_P(Stage, Picture, ::testing::ValuesIn(Rows()),
                         harmcalc::testing_support::ByName{});

}  // namespace
}  // namespace harmcalc::plot
