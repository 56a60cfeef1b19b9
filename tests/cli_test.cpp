// The command-line companion as a user's script sees it: a real process, its output and status.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include "tests/test_names.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using harmcalc::testing_support::PrintTo;

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the companion through the shell with the given arguments (already quoted), standard input
// and locale.
ProcessRun RunCli(const std::string& args, const std::string& input = "",
                  const std::string& locale = "C") {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("harmcalc-cli-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in", out = dir / "out", err = dir / "err";
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = "LC_ALL=" + locale + " '" HARMCALC_CLI_PATH "' " + args + " <'" +
                                in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    ProcessRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::filesystem::remove_all(dir);
    return run;
}

TEST(Cli, SingleEndedTypicalSet) {
    const ProcessRun run = RunCli("se 100 75 50 27 5");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Кг2 (%)\t2.62\nКг3 (%)\t0.35\nКг4 (%)\t0.52\nКг (%)\t2.7\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, RussianSettingsWriteAComma) {
    const ProcessRun run = RunCli("se 100 75 50 27 5", "", "ru_RU.UTF-8");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Кг2 (%)\t2,62\nКг3 (%)\t0,35\nКг4 (%)\t0,52\nКг (%)\t2,7\n");
}

struct SingleCase {
    std::string name;
    std::string args;
    int status;
    std::string out;
};

class SingleCases : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleCases, PrintAndExitAsExpected) {
    const auto& c = GetParam();
    const ProcessRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err.empty(), c.status == 0) << run.err;
}

std::string Results(const std::string& h2, const std::string& h3, const std::string& h4,
                    const std::string& total) {
    return "Кг2 (%)\t" + h2 + "\nКг3 (%)\t" + h3 + "\nКг4 (%)\t" + h4 + "\nКг (%)\t" + total + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, SingleCases,
    ::testing::Values(
        SingleCase{"SecondSet", "se 120 90 55 25 2", 0, Results("4.92", "3.28", "1.09", "6.01")},
        SingleCase{"Reversed", "se 5 27 50 75 100", 0, Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"Linear", "se 100 75 50 25 0", 0, Results("0", "0", "0", "0")},
        SingleCase{"TextsReadLikeBoxes", "se 100mA ' 75' 5E1 '2 7' 5.0.0", 0,
                   Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"EmptyValues", "se '' '' '' '' ''", 1, ""},
        SingleCase{"PushPullRowThree", "pp 120 75 40 3", 0,
                   Results("0.46", "7.69", "0.23", "7.71")},
        SingleCase{"PushPullNoRow", "pp 120 75 40", 0, Results("0", "7.69", "0", "7.69")},
        SingleCase{"PushPullEmptyRow", "pp 120 75 40 ''", 0, Results("0", "7.69", "0", "7.69")},
        SingleCase{"PushPullRowTen", "pp 120 75 40 10", 0, Results("1.54", "7.69", "0.77", "7.88")},
        SingleCase{"PushPullRowFive", "pp 80 50 30 5", 0, Results("0.58", "7.69", "0.58", "7.73")},
        SingleCase{"NegativeValues", "se -5 -27 -50 -75 -100", 0,
                   Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"Undefined", "se 10 10 10 10 10", 1, ""},
        SingleCase{"PushPullUndefined", "pp '' '' ''", 1, ""},
        SingleCase{"OutOfRange", "se 1e400 75 50 27 5", 1, ""},
        SingleCase{"PushPullOverflow", "pp 1.7e308 0 0 10", 1, ""},
        SingleCase{"NoArguments", "", 2, ""}, SingleCase{"UnknownKind", "xx 1 2 3", 2, ""},
        SingleCase{"TooFewValues", "se 1 2 3 4", 2, ""},
        SingleCase{"TooManyValues", "se 1 2 3 4 5 6", 2, ""},
        SingleCase{"RowZero", "pp 120 75 40 0", 2, ""},
        SingleCase{"RowEleven", "pp 120 75 40 11", 2, ""},
        SingleCase{"RowNotANumber", "pp 120 75 40 x", 2, ""},
        SingleCase{"BatchWithArguments", "--batch x", 2, ""},
        SingleCase{"Version", "--version", 0, "harmcalc-cli 1.00\n"}),
    harmcalc::testing_support::ByName());

TEST(Cli, HelpPrintsUsage) {
    const ProcessRun run = RunCli("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("usage: harmcalc-cli se"), std::string::npos);
    const ProcessRun bad = RunCli("nonsense");
    EXPECT_NE(bad.err.find("usage: harmcalc-cli se"), std::string::npos);
}

TEST(Cli, ReasonsGoToStandardError) {
    EXPECT_NE(RunCli("se 10 10 10 10 10").err.find("zero"), std::string::npos);
    EXPECT_NE(RunCli("se 1e400 75 50 27 5").err.find("out of range"), std::string::npos);
}

TEST(Cli, BatchWritesOneLineForEveryLine) {
    const std::string input =
        "se\t100\t75\t50\t27\t5\n"
        "pp\t120\t75\t40\t3\n"
        "pp\t120\t75\t40\t\n"
        "se\t10\t10\t10\t10\t10\n"
        "se\t1e400\t75\t50\t27\t5\n"
        "xx\t1\n"
        "se\t1\t2\n"
        "pp\t120\t75\t40\t11\n"
        "pp\t120\t75\t40\n"
        "\n"
        "se\t120\t90\t55\t25\t2\r\n";
    const ProcessRun run = RunCli("--batch", input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "2.62\t0.35\t0.52\t2.7\n"
              "0.46\t7.69\t0.23\t7.71\n"
              "0\t7.69\t0\t7.69\n"
              "undefined\n"
              "out-of-range\n"
              "error\n"
              "error\n"
              "error\n"
              "error\n"
              "error\n"
              "4.92\t3.28\t1.09\t6.01\n");
    for (const char* line : {"line 6:", "line 7:", "line 8:", "line 9:", "line 10:"}) {
        EXPECT_NE(run.err.find(line), std::string::npos) << line << " in\n" << run.err;
    }
    EXPECT_EQ(run.err.find("line 4:"), std::string::npos);
}

TEST(Cli, BatchOfGoodAndUndefinedLinesSucceeds) {
    const ProcessRun run =
        RunCli("--batch", "se\t1\t1\t1\t1\t1\npp\t80\t50\t30\t5\n", "ru_RU.UTF-8");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "undefined\n0,58\t7,69\t0,58\t7,73\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, BatchStreamsManyLines) {
    std::string input;
    constexpr int kLines = 100000;
    for (int i = 0; i < kLines; ++i)
        input += "se\t100\t75\t50\t27\t5\n";
    const ProcessRun run = RunCli("--batch", input);
    EXPECT_EQ(run.status, 0);
    std::string expected;
    for (int i = 0; i < kLines; ++i)
        expected += "2.62\t0.35\t0.52\t2.7\n";
    EXPECT_EQ(run.out, expected);
}

TEST(Cli, EmptyBatchSucceeds) {
    const ProcessRun run = RunCli("--batch");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
}

}  // namespace
