// The single form as a script sees it: a case on the command line, its results, messages and
// status; and --help, --version and the options.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <string>

#include "tests/cli/run_cli.h"

namespace {

using namespace harmcalc::cli_testing;
using harmcalc::testing_support::PrintTo;

TEST(Cli, SingleEndedTypicalSet) {
    const ProcessRun run = RunCli("se 100 75 50 27 5");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Results("2.62", "0.35", "0.52", "2.7"));
    EXPECT_EQ(run.err, "");
}

TEST(Cli, RussianSettingsWriteAComma) {
    const ProcessRun run = RunCli("se 100 75 50 27 5", "", "ru_RU.UTF-8");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Results("2,62", "0,35", "0,52", "2,7"));
}

struct SingleCase {
    std::string name;
    std::string args;
    int status;
    std::string out;
    std::string err_start = {};  // what standard error starts with; empty: nothing at all
};

class SingleCases : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleCases, PrintAndExitAsExpected) {
    const auto& c = GetParam();
    const ProcessRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    if (c.err_start.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.err.substr(0, c.err_start.size()), c.err_start) << run.err;
    }
    if (c.status == 2) {
        EXPECT_NE(run.err.find(kUsageLine), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, SingleCases,
    ::testing::Values(
        SingleCase{"SecondSet", "se 120 90 55 25 2", 0, Results("4.92", "3.28", "1.09", "6.01")},
        SingleCase{"Reversed", "se 5 27 50 75 100", 0, Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"Linear", "se 100 75 50 25 0", 0, Results("0", "0", "0", "0")},
        SingleCase{"TextsReadLikeBoxes", "se 100mA ' 75' 5E1 '2 7' 5.0.0", 0,
                   Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"EmptyValues", "se '' '' '' '' ''", 1, "", kUndefined},
        SingleCase{"PushPullRowThree", "pp 120 75 40 3", 0,
                   Results("0.46", "7.69", "0.23", "7.71")},
        SingleCase{"PushPullNoRow", "pp 120 75 40", 0, Results("0", "7.69", "0", "7.69")},
        SingleCase{"PushPullEmptyRow", "pp 120 75 40 ''", 0, Results("0", "7.69", "0", "7.69")},
        SingleCase{"PushPullRowTen", "pp 120 75 40 10", 0, Results("1.54", "7.69", "0.77", "7.88")},
        SingleCase{"PushPullRowFive", "pp 80 50 30 5", 0, Results("0.58", "7.69", "0.58", "7.73")},
        SingleCase{"NegativeValues", "se -5 -27 -50 -75 -100", 0,
                   Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"Undefined", "se 10 10 10 10 10", 1, "", kUndefined},
        SingleCase{"PushPullUndefined", "pp '' '' ''", 1, "", kUndefined},
        SingleCase{"OutOfRange", "se 1e400 75 50 27 5", 1, "", kOutOfRange},
        SingleCase{"PushPullOverflow", "pp 1.7e308 0 0 10", 1, "", kOutOfRange},
        // The squares of the total underflow: shown, they would give 0 and 93.59.
        SingleCase{"SquaresUnderflowToZero", "se 1e-162 0 0 0 0", 1, "", kOutOfRange},
        SingleCase{"SquaresLoseDigits", "se 1e-160 0 0 0 0", 1, "", kOutOfRange},
        SingleCase{"SameShapeOrdinarySize", "se 1 0 0 0 0", 0, Results("75", "50", "25", "93.54")},
        SingleCase{"NoArguments", "", 2, "", "harmcalc-cli: a command is needed"},
        SingleCase{"UnknownKind", "xx 1 2 3", 2, "", "harmcalc-cli: unknown kind 'xx'"},
        SingleCase{"TooFewValues", "se 1 2 3 4", 2, "", "harmcalc-cli: se takes 5 values, got 4"},
        SingleCase{"TooManyValues", "se 1 2 3 4 5 6", 2, "",
                   "harmcalc-cli: se takes 5 values, got 6"},
        SingleCase{"RowZero", "pp 120 75 40 0", 2, "", "harmcalc-cli: row must be 1 to 10"},
        SingleCase{"RowEleven", "pp 120 75 40 11", 2, "", "harmcalc-cli: row must be 1 to 10"},
        SingleCase{"RowNotANumber", "pp 120 75 40 x", 2, "",
                   "harmcalc-cli: row must be 1 to 10 or empty, got 'x'\n"},
        // A row is its name exactly: the first and last one-digit rows, nothing around them.
        SingleCase{"PushPullRowOne", "pp 120 75 40 1", 0, Results("0.15", "7.69", "0.08", "7.69")},
        SingleCase{"PushPullRowNine", "pp 120 75 40 9", 0, Results("1.38", "7.69", "0.69", "7.85")},
        SingleCase{"RowLeadingZero", "pp 120 75 40 01", 2, "",
                   "harmcalc-cli: row must be 1 to 10 or empty, got '01'\n"},
        SingleCase{"RowWithABlank", "pp 120 75 40 ' 1'", 2, "",
                   "harmcalc-cli: row must be 1 to 10 or empty, got ' 1'\n"},
        SingleCase{"RowTenAndMore", "pp 120 75 40 100", 2, "",
                   "harmcalc-cli: row must be 1 to 10 or empty, got '100'\n"},
        SingleCase{"KindInCapitals", "SE 1 2 3 4 5", 2, "", "harmcalc-cli: unknown kind 'SE'"},
        SingleCase{"KindCut", "s 1 2 3 4 5", 2, "", "harmcalc-cli: unknown kind 's'"},
        SingleCase{"KindLonger", "sep 1 2 3 4 5", 2, "", "harmcalc-cli: unknown kind 'sep'"},
        SingleCase{"KindsMixed", "sp 1 2 3", 2, "", "harmcalc-cli: unknown kind 'sp'"},
        SingleCase{"UnknownOption", "--fast se 1 2 3 4 5", 2, "",
                   "harmcalc-cli: unknown option '--fast'\n"},
        SingleCase{"UnknownShortOption", "-x", 2, "", "harmcalc-cli: unknown option '-x'\n"},
        SingleCase{"OptionAfterTheCommandIsAValue", "se --json 0 0 0 0", 1, "", kUndefined},
        SingleCase{"DoubleDashEndsOptions", "-- se -5 -27 -50 -75 -100", 0,
                   Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"DoubleDashThenAnOption", "-- --json", 2, "",
                   "harmcalc-cli: unknown kind '--json'"},
        SingleCase{"StrictAcceptsNumbers", "--strict se ' 100 ' 75.0 5E1 27e0 +5", 0,
                   Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"StrictReadsLikeBoxes", "--strict se 100 75 50 27 .5E1", 0,
                   Results("2.62", "0.35", "0.52", "2.7")},
        SingleCase{"StrictLetterO", "--strict se 5O 75 50 27 5", 2, "",
                   "harmcalc-cli: IAMAX is not a number: '5O'\n"},
        SingleCase{"StrictUnit", "--strict se 100 12mA 50 27 5", 2, "",
                   "harmcalc-cli: IA1 is not a number: '12mA'\n"},
        SingleCase{"StrictComma", "--strict pp 120 75 2,5 3", 2, "",
                   "harmcalc-cli: IA0 is not a number: '2,5'\n"},
        SingleCase{"StrictEmpty", "--strict se 100 75 50 '' 5", 2, "",
                   "harmcalc-cli: IA2 is not a number: ''\n"},
        SingleCase{"StrictExponentWithoutDigits", "--strict se 100 75 50 27 5E", 2, "",
                   "harmcalc-cli: IAMIN is not a number: '5E'\n"},
        SingleCase{"StrictSignAlone", "--strict --json pp - 75 40", 2, "",
                   "harmcalc-cli: IAMAX is not a number: '-'\n"},
        SingleCase{"BatchOfAMissingFile", "--batch no-such-file", 1, "",
                   "harmcalc-cli: no-such-file: No such file or directory\n"},
        SingleCase{"Version", "--version", 0, "harmcalc-cli 1.00\n"},
        SingleCase{"VersionAfterOptions", "--json --version se", 0, "harmcalc-cli 1.00\n"}),
    harmcalc::testing_support::ByName());

// The page help2man makes from --help: a usage line, a description, sections of options.
TEST(Cli, HelpIsAManualPage) {
    for (const char* flag : {"--help", "-h", "--strict --help"}) {
        const ProcessRun run = RunCli(flag);
        EXPECT_EQ(run.status, 0) << flag;
        EXPECT_EQ(run.err, "") << flag;
        EXPECT_EQ(run.out.rfind(kUsageLine + "[--json] [--strict] se IAMAX", 0), 0) << run.out;
        for (const char* part :
             {"\n  or:  harmcalc-cli --batch [--json] [--strict] [--jobs N] [FILE]...\n",
              "\nOptions:\n",
              "\n  --batch ",
              "\n  --json ",
              "\n  --strict ",
              "\n  --  ",
              "\n  -h, --help ",
              "\n      --version ",
              "\nValues:\n",
              "\nBatch format:\n",
              "\nJSON output:\n",
              "\nExit status:\n",
              "\n  0 ",
              "\n  1 ",
              "\n  2 ",
              "\nExamples:\n",
              "<stdin>",
              "undefined",
              "null",
              "mean_shift"}) {
            EXPECT_NE(run.out.find(part), std::string::npos) << "no '" << part << "' in --help";
        }
    }
}

TEST(Cli, HelpMakesAManualPageWithHelp2man) {
    if (std::system("help2man --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "help2man is not installed";
    const auto dir = ScratchDirectory();
    const auto page = dir / "page";
    const std::string command = "help2man --no-info --name='harmonic coefficients' '" + CliPath() +
                                "' >'" + page.string() + "' 2>/dev/null";
    ASSERT_EQ(ExitStatus(std::system(command.c_str())), 0);
    const std::string man = ReadFile(page);
    std::filesystem::remove_all(dir);
    for (const char* part : {".SH SYNOPSIS", ".SH DESCRIPTION", "\\fB\\-\\-batch\\fR",
                             ".SS \"Exit status:\"", ".SH EXAMPLES", "\"harmcalc-cli 1.00\""}) {
        EXPECT_NE(man.find(part), std::string::npos) << "no '" << part << "' in\n" << man;
    }
}

TEST(Cli, SingleFormQuotesATab) {
    const ProcessRun run = RunCli("pp 1 2 3 '1\t0'");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("harmcalc-cli: row must be 1 to 10 or empty, got '1\\t0'\n", 0), 0)
        << run.err;
}

}  // namespace
