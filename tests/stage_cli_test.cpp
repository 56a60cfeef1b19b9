// The companion's stage options as a script sees them: --drive, --plot and the analysis's JSON
// members, run as a real process (and, in the cross build, against the Windows build under Wine:
// the same bytes on both).

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calc/stage_analysis.h"
#include "plot/stage_picture.h"
#include "tests/cli/run_cli.h"

namespace {

using namespace harmcalc::cli_testing;
using harmcalc::testing_support::PrintTo;

std::string Picture(const harmcalc::StageCase& c, const std::string& separator) {
    std::string svg;
    (void)harmcalc::plot::AppendStagePicture(svg, harmcalc::ReportStage(c, separator));
    return svg;
}

const harmcalc::StageCase kSingleEnded{false, {100, 75, 50, 27, 5}, -1};
const harmcalc::StageCase kPushPull{true, {120, 75, 40, 0, 0}, 2};

const std::string kDriveHeader =
    "# below 100 % the ordinates are interpolated: the quartic through the typed ones\n"
    "# drive (%)\tКг2 (%)\tКг3 (%)\tКг4 (%)\tКг (%)\tΔI (mA)\n";
// A push-pull stage's curve says first what it cannot show.
const std::string kPushPullDriveHeader =
    "# push-pull: no crossover distortion and no moving operating point are in this curve; near "
    "class B a real pair distorts far more at small drive\n" +
    kDriveHeader;

TEST(StageCli, DriveCurveOfTheReadmeCase) {
    const ProcessRun run = RunCli("--drive se 100 75 50 27 5");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Worked apart: B1(d) = 48.1666... d - 0.5 d^3, B2(d) = 2.25 d^2 - d^4, B3(d) = -d^3 / 6,
    // B4(d) = -d^4 / 4, dI(d) = 2.25 d^2 - 0.75 d^4.
    EXPECT_EQ(run.out, kDriveHeader +
                           "10\t0.46\t0\t0\t0.46\t0.022425\n"
                           "20\t0.92\t0.01\t0\t0.92\t0.0888\n"
                           "30\t1.35\t0.03\t0.01\t1.35\t0.196425\n"
                           "40\t1.74\t0.05\t0.03\t1.74\t0.3408\n"
                           "50\t2.08\t0.09\t0.06\t2.08\t0.515625\n"
                           "60\t2.36\t0.12\t0.11\t2.37\t0.7128\n"
                           "70\t2.57\t0.17\t0.18\t2.58\t0.922425\n"
                           "80\t2.69\t0.22\t0.27\t2.71\t1.1328\n"
                           "90\t2.71\t0.28\t0.38\t2.75\t1.330425\n"
                           "100\t2.62\t0.35\t0.52\t2.7\t1.5\n");
}

TEST(StageCli, DriveCurveWithTheUsersSeparator) {
    const ProcessRun run = RunCli("--drive pp 120 75 40 3", "", "ru_RU.UTF-8");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.out.substr(0, kPushPullDriveHeader.size()), kPushPullDriveHeader);
    EXPECT_NE(run.out.find("\n50\t0,1\t1,64\t0,02\t1,64\t-0,09375\n"), std::string::npos)
        << run.out;
    // The full drive is the pass itself.
    EXPECT_NE(run.out.find("\n100\t0,46\t7,69\t0,23\t7,71\t0,3\n"), std::string::npos) << run.out;
}

// Texts as the windows show them, with the user's separator, as in every JSON object; numbers
// with a full stop.
TEST(StageCli, DriveCurveAsJsonLines) {
    const ProcessRun run = RunCli("--json --drive se 100 75 50 27 5", "", "ru_RU.UTF-8");
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < run.out.size();) {
        const std::size_t end = run.out.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(run.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 10U);
    const std::string first =
        "{\"drive_percent\":10.0,\"interpolated\":true,\"status\":\"shown\",\"texts\":[\"0,46\"";
    EXPECT_EQ(lines[0].substr(0, first.size()), first);
    EXPECT_EQ(
        lines[9],
        "{\"drive_percent\":100.0,\"interpolated\":false,\"status\":\"shown\",\"texts\":[\"2,62\","
        "\"0,35\",\"0,52\",\"2,7\"],\"Harm2\":2.6223776223776225,\"Harm3\":"
        "0.34965034965034963,\"Harm4\":0.5244755244755245,\"HarmTotal\":2.6970714371576068,"
        "\"mean_shift\":1.5}");
}

TEST(StageCli, JsonKeepsEveryFieldAndAddsTheAnalysis) {
    const ProcessRun run = RunCli("--json se 100 75 50 27 5");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.out,
        "{\"kind\":\"se\",\"status\":\"shown\",\"texts\":[\"2.62\",\"0.35\",\"0.52\",\"2.7\"],"
        "\"Harm2\":2.6223776223776225,\"Harm3\":0.34965034965034963,"
        "\"Harm4\":0.5244755244755245,\"HarmTotal\":2.6970714371576068,"
        "\"A1\":47.666666666666664,\"A2\":1.25,\"A3\":0.16666666666666666,\"A4\":0.25,"
        "\"mean_shift\":1.5,"
        "\"B1\":47.666666666666664,\"B2\":1.25,\"B3\":-0.16666666666666666,\"B4\":-0.25,"
        "\"level2_db\":-31.626095394746855,\"level3_db\":-49.12732066258086,"
        "\"level4_db\":-45.60549548146723,"
        "\"phase2\":\"in-phase\",\"phase3\":\"opposite\",\"phase4\":\"opposite\","
        "\"mean_current\":51.5,\"mean_shift_percent\":3.0,"
        "\"even_part\":2.6743109337025097,\"odd_part\":0.34965034965034963,"
        "\"harm2_to_harm3\":7.5}\n");
}

TEST(StageCli, JsonOfACaseWithoutAnalysisHasNulls) {
    const ProcessRun linear = RunCli("--json se 100 75 50 25 0");
    EXPECT_NE(linear.out.find("\"level2_db\":null,\"level3_db\":null,\"level4_db\":null,"
                              "\"phase2\":null,\"phase3\":null,\"phase4\":null"),
              std::string::npos)
        << linear.out;
    EXPECT_NE(linear.out.find("\"harm2_to_harm3\":null}"), std::string::npos);
    const ProcessRun flat = RunCli("--json se 50 50 50 50 50");
    EXPECT_EQ(flat.status, 1);
    EXPECT_NE(flat.out.find("\"B1\":null,\"B2\":null"), std::string::npos) << flat.out;
    const ProcessRun batch = RunCli("--batch --json", "pp\t120\t75\t40\n");
    EXPECT_NE(batch.out.find("\"mean_shift_percent\":null"), std::string::npos) << batch.out;
}

TEST(StageCli, PictureToStandardOutputIsTheLibrarys) {
    const ProcessRun se = RunCli("--plot - se 100 75 50 27 5");
    EXPECT_EQ(se.status, 0);
    EXPECT_EQ(se.err, "");
    EXPECT_EQ(se.out, Picture(kSingleEnded, "."));
    const ProcessRun pp = RunCli("--plot=- pp 120 75 40 3", "", "ru_RU.UTF-8");
    EXPECT_EQ(pp.status, 0);
    EXPECT_EQ(pp.out, Picture(kPushPull, ","));
}

// The picture's caption names the row the case gave, at every row, and none for an empty one:
// the companion reads the row once, for the ordinates and the caption alike.
TEST(StageCli, PictureCaptionNamesTheRowAtEveryRow) {
    for (int row = 0; row <= 10; ++row) {
        const std::string field = row == 0 ? "\"\"" : std::to_string(row);
        const ProcessRun run = RunCli("--plot - pp 120 75 40 " + field);
        EXPECT_EQ(run.status, 0) << row;
        const std::string caption =
            "PP: Iamax = 120, Ia1 = 75, Ia0 = 40 mA; асимметрия " +
            (row == 0 ? std::string("не выбрана") : std::to_string(row) + " %");
        EXPECT_NE(run.out.find(">" + caption + "<"), std::string::npos) << row;
    }
}

TEST(StageCli, PictureToAFileBesideTheResults) {
    const TestFolder folder("harmcalc-stage-test");
    const std::string file = folder.File("stage.svg");
    std::ofstream(file, std::ios::binary) << "an older picture, longer than nothing";
    const ProcessRun run = RunCli("--plot '" + file + "' se 100 75 50 27 5");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Results("2.62", "0.35", "0.52", "2.7"));
    EXPECT_EQ(ReadFile(file), Picture(kSingleEnded, "."));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"stage.svg"});

    const ProcessRun drive = RunCli("--drive --plot '" + file + "' pp 120 75 40 3");
    EXPECT_EQ(drive.status, 0);
    EXPECT_EQ(drive.out.substr(0, kPushPullDriveHeader.size()), kPushPullDriveHeader);
    EXPECT_EQ(ReadFile(file), Picture(kPushPull, "."));
}

// The levels come from the system's log10 and the picture's curve from its cos: a batch of
// many cases, read back to the bit, shows that the Windows build agrees with this one.
TEST(StageCli, FiguresOfManyCasesAreTheHostsToTheBit) {
    std::string input;
    std::vector<harmcalc::Ordinates> cases;
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11U) / 9007199254740992.0 * 200.0 - 20.0;
    };
    for (int i = 0; i < 300; ++i) {
        const harmcalc::Ordinates o{next(), next(), next(), next(), next()};
        cases.push_back(o);
        char line[200];
        std::snprintf(line, sizeof line, "se\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\n", o.Iamax, o.Ia1,
                      o.Ia0, o.Ia2, o.Iamin);
        input += line;
    }
    const ProcessRun run = RunCli("--batch --json", input);
    ASSERT_EQ(run.status, 0) << run.err;
    std::size_t at = 0;
    for (const harmcalc::Ordinates& o : cases) {
        const std::size_t end = run.out.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        const std::string object = run.out.substr(at, end - at);
        at = end + 1;
        const harmcalc::StageAnalysis s = harmcalc::AnalyzeStage(o);
        for (std::size_t n = 0; n < 3; ++n) {
            const std::string member = "\"level" + std::to_string(n + 2) + "_db\":";
            const std::size_t place = object.find(member);
            ASSERT_NE(place, std::string::npos) << object;
            const char* first = object.data() + place + member.size();
            if (!s.levels_db[n]) {
                EXPECT_EQ(std::string_view(first, 4), "null");
                continue;
            }
            double level = 0;
            std::from_chars(first, object.data() + object.size(), level);
            EXPECT_EQ(level, *s.levels_db[n]) << object;
        }
    }
    for (std::size_t i = 0; i < 20; ++i) {
        const harmcalc::Ordinates& o = cases[i];
        std::string args;
        for (const double v : {o.Iamax, o.Ia1, o.Ia0, o.Ia2, o.Iamin}) {
            char value[40];
            std::snprintf(value, sizeof value, " %.17g", v);
            args += value;
        }
        const ProcessRun picture = RunCli("--plot - se" + args);
        if (picture.status == 0) {
            EXPECT_EQ(picture.out, Picture({false, o, -1}, ".")) << args;
        }
    }
}

struct FailureRow {
    std::string name;
    std::string args;  // FILE stands for the picture's path
    int status;
    std::string err_start;
};

void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.name;
}

class PictureFailures : public ::testing::TestWithParam<FailureRow> {};

// Whatever goes wrong, no picture and no temporary file is left behind.
TEST_P(PictureFailures, LeaveNoFile) {
    const auto& c = GetParam();
    const TestFolder folder("harmcalc-stage-test");
    const std::size_t at = c.args.find("FILE");
    ASSERT_NE(at, std::string::npos);
    std::string args = c.args.substr(0, at);
    args += '\'';
    args += folder.File("stage.svg");
    args += '\'';
    args += c.args.substr(at + 4);
    const ProcessRun run = RunCli(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    std::string err_start = c.err_start;
    if (const std::size_t file = err_start.find("FILE"); file != std::string::npos)
        err_start.replace(file, 4, folder.File("stage.svg"));
    EXPECT_EQ(run.err.substr(0, err_start.size()), err_start) << run.err;
    EXPECT_TRUE(folder.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(
    StageCli, PictureFailures,
    ::testing::Values(
        FailureRow{"Undefined", "--plot FILE se 50 50 50 50 50", 1, kUndefined},
        FailureRow{"OutOfRange", "--plot FILE se 1e309 75 50 27 5", 1, kOutOfRange},
        FailureRow{"PushPullUndefined", "--plot FILE pp 0 0 40 3", 1, kUndefined},
        FailureRow{"TooFewValues", "--plot FILE se 1 2 3 4", 2, "harmcalc-cli: se takes 5 values"},
        FailureRow{"BadRow", "--plot FILE pp 1 2 3 11", 2, "harmcalc-cli: row must be"},
        FailureRow{"Strict", "--strict --plot FILE se 1 2 3 4 5O", 2, "harmcalc-cli: IAMIN"},
        // A batch takes FILE as its folder: without a case it draws nothing.
        FailureRow{"BatchOfNoCase", "--batch --plot FILE", 0, ""},
        // The whole message: the name and the system's reason.
        FailureRow{"NoFolder", "--plot FILE/inside.svg se 100 75 50 27 5", 1,
                   "harmcalc-cli: FILE/inside.svg: No such file or directory\n"}),
    harmcalc::testing_support::ByName{});

TEST(StageCli, PictureOverAFolderFailsAndKeepsIt) {
    const TestFolder folder("harmcalc-stage-test");
    std::filesystem::create_directory(folder.File("stage.svg"));
    const ProcessRun run = RunCli("--plot '" + folder.File("stage.svg") + "' se 100 75 50 27 5");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::string named = "harmcalc-cli: " + folder.File("stage.svg") + ": ";
    EXPECT_EQ(run.err.substr(0, named.size()), named) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("stage.svg")));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"stage.svg"});
}

TEST(StageCli, UndefinedDriveIsTheSingleForms) {
    const ProcessRun run = RunCli("--drive se 50 50 50 50 50");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kUndefined);
    const ProcessRun json = RunCli("--json --drive se 50 50 50 50 50");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out, RunCli("--json se 50 50 50 50 50").out);
}

struct UsageRow {
    std::string name;
    std::string args;
    std::string message;
};

void PrintTo(const UsageRow& row, std::ostream* out) {
    *out << row.name;
}

class StageUsage : public ::testing::TestWithParam<UsageRow> {};

TEST_P(StageUsage, IsAUsageError) {
    const ProcessRun run = RunCli(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, GetParam().message.size()), GetParam().message) << run.err;
    EXPECT_NE(run.err.find(kUsageLine), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    StageCli, StageUsage,
    ::testing::Values(UsageRow{"PlotWithoutFile", "--plot", "harmcalc-cli: --plot needs a FILE"},
                      UsageRow{"PlotEmptyFile", "--plot= se 100 75 50 27 5",
                               "harmcalc-cli: --plot needs a FILE"},
                      UsageRow{"BatchPlotToStandardOutput", "--batch --plot -",
                               "harmcalc-cli: --batch --plot takes a folder"},
                      UsageRow{"StandardOutputTwice", "--plot - --drive se 100 75 50 27 5",
                               "harmcalc-cli: --plot - writes the picture alone"},
                      UsageRow{"StandardOutputAndJson", "--json --plot - se 100 75 50 27 5",
                               "harmcalc-cli: --plot - writes the picture alone"}),
    harmcalc::testing_support::ByName{});

}  // namespace
