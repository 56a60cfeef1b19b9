// The command-line companion as a user's script sees it: a real process, its output and status.
// The shell runs it with redirections that a POSIX sh and cmd.exe both understand, except where
// a test needs a POSIX device (those are left out on Windows).

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/test_names.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/harmonics.h"
#include "calc/push_pull.h"
#include "cli/text.h"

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

std::filesystem::path ScratchDirectory() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("harmcalc-cli-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// HARMCALC_CLI_WINDOWS names the Windows build of the companion, run under Wine through a
// script, whose system gives other reasons for the same failures.
const char* WindowsBuild() {
    const char* windows = std::getenv("HARMCALC_CLI_WINDOWS");
    return windows != nullptr && *windows != '\0' ? windows : nullptr;
}
bool WindowsTarget() {
    return WindowsBuild() != nullptr;
}

// The companion under test: HARMCALC_CLI may name another build of it; otherwise the Windows one
// or the one built beside these tests.
std::string CliPath() {
    const char* other = std::getenv("HARMCALC_CLI");
    if (other != nullptr && *other != '\0')
        return other;
    return WindowsTarget() ? WindowsBuild() : HARMCALC_CLI_PATH;
}

int ExitStatus(int raw) {
#ifdef _WIN32
    return raw;
#else
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

struct Invocation {
    std::string args;  // already quoted for the shell
    std::string input;
    std::string locale = "C";
    std::string in_redirect;   // instead of the input file, e.g. "<&-"
    std::string out_redirect;  // instead of the output file, e.g. ">/dev/full"
};

// Runs the companion through the shell with the given arguments, standard input and locale.
ProcessRun RunWith(const Invocation& call) {
    const auto dir = ScratchDirectory();
    const auto in = dir / "in", out = dir / "out", err = dir / "err";
    std::ofstream(in, std::ios::binary) << call.input;
    const std::string in_part =
        call.in_redirect.empty() ? "<'" + in.string() + "'" : call.in_redirect;
    const std::string out_part =
        call.out_redirect.empty() ? ">'" + out.string() + "'" : call.out_redirect;
    // Standard error first, so that a pipe after the output still leaves it to the companion.
    const std::string command = "LC_ALL=" + call.locale + " '" + CliPath() + "' " + call.args +
                                " " + in_part + " 2>'" + err.string() + "' " + out_part;
    ProcessRun run;
    run.status = ExitStatus(std::system(command.c_str()));
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::filesystem::remove_all(dir);
    return run;
}

ProcessRun RunCli(const std::string& args, const std::string& input = "",
                  const std::string& locale = "C") {
    return RunWith({args, input, locale, "", ""});
}

std::string Results(const std::string& h2, const std::string& h3, const std::string& h4,
                    const std::string& total) {
    return "Кг2 (%)\t" + h2 + "\nКг3 (%)\t" + h3 + "\nКг4 (%)\t" + h4 + "\nКг (%)\t" + total + "\n";
}

const std::string kUsageLine = "Usage: harmcalc-cli ";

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

const std::string kUndefined =
    "harmcalc-cli: coefficients undefined: the fundamental's amplitude is zero\n";
const std::string kOutOfRange = "harmcalc-cli: coefficients undefined: values out of range\n";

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
        for (const char* part : {"\n  or:  harmcalc-cli --batch [--json] [--strict] [FILE]...\n",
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
        "pp\t120\t75\n"
        "\n"
        "# a comment\tand a tab\n"
        "se\t120\t90\t55\t25\t2\r\n"
        "se\t1e-162\t0\t0\t0\t0\n"
        "pp\t80\t50\t30\t5";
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
              "0\t7.69\t0\t7.69\n"
              "error\n"
              "\n"
              "# a comment\tand a tab\n"
              "4.92\t3.28\t1.09\t6.01\n"
              "out-of-range\n"
              "0.58\t7.69\t0.58\t7.73\n");
    EXPECT_EQ(run.err,
              "harmcalc-cli: <stdin>:6: unknown kind 'xx' (expected se or pp)\n"
              "harmcalc-cli: <stdin>:7: se takes 5 values, got 2\n"
              "harmcalc-cli: <stdin>:8: row must be 1 to 10 or empty, got '11'\n"
              "harmcalc-cli: <stdin>:10: pp takes 3 values and an optional row, got 2 values\n");
}

TEST(Cli, BatchOfGoodAndUndefinedLinesSucceeds) {
    const ProcessRun run =
        RunCli("--batch", "se\t1\t1\t1\t1\t1\npp\t80\t50\t30\t5\n", "ru_RU.UTF-8");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "undefined\n0,58\t7,69\t0,58\t7,73\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, BatchStrictMakesTyposErrors) {
    const ProcessRun run =
        RunCli("--strict --batch",
               "se\t100\t75\t50\t27\t5\nse\t100\t75\t5O\t27\t5\npp\t120\t\t40\t3\n"
               "pp\t120\t75\t40\t\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "2.62\t0.35\t0.52\t2.7\nerror\nerror\n0\t7.69\t0\t7.69\n");
    EXPECT_EQ(run.err,
              "harmcalc-cli: <stdin>:2: IA0 is not a number: '5O'\n"
              "harmcalc-cli: <stdin>:3: IA1 is not a number: ''\n");
    // Without --strict the same lines read as the boxes read them.
    EXPECT_EQ(RunCli("--batch", "se\t100\t75\t5O\t27\t5\n").status, 0);
}

TEST(Cli, BatchSkipsAByteOrderMark) {
    const ProcessRun run = RunCli("--batch", "\xEF\xBB\xBFse\t100\t75\t50\t27\t5\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2.62\t0.35\t0.52\t2.7\n");
    // Only at the start: elsewhere it is part of the kind.
    const ProcessRun later = RunCli("--batch", "\n\xEF\xBB\xBFse\t100\t75\t50\t27\t5\n");
    EXPECT_EQ(later.out, "\nerror\n");
    EXPECT_EQ(later.err,
              "harmcalc-cli: <stdin>:2: unknown kind '\xEF\xBB\xBFse' (expected se or pp)\n");
}

// What a batch echoes of its input is made safe for a terminal, and cut when long.
struct EchoCase {
    std::string name;
    std::string line;
    std::string message;
};

class EchoedBytes : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoedBytes, AreQuoted) {
    const auto& c = GetParam();
    const ProcessRun run = RunCli("--batch", c.line + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "error\n");
    EXPECT_EQ(run.err, "harmcalc-cli: <stdin>:1: " + c.message + "\n");
}

const std::string kFortyX(40, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cli, EchoedBytes,
    ::testing::Values(
        EchoCase{"EscapeSequence", "\x1b[2J\x1b]0;owned\x07",
                 "unknown kind '\\x1b[2J\\x1b]0;owned\\x07' (expected se or pp)"},
        EchoCase{"Delete", "a\x7f", "unknown kind 'a\\x7f' (expected se or pp)"},
        EchoCase{"InvalidUtf8", "\xff\xc3(\xe2\x82",
                 "unknown kind '\\xff\\xc3(\\xe2\\x82' (expected se or pp)"},
        EchoCase{"OverlongUtf8", "\xc0\xaf", "unknown kind '\\xc0\\xaf' (expected se or pp)"},
        EchoCase{"C1Control",
                 "\xc2\x9b"
                 "31m",
                 "unknown kind '\\xc2\\x9b31m' (expected se or pp)"},
        EchoCase{"ValidUtf8Stays", "Кг", "unknown kind 'Кг' (expected se or pp)"},
        EchoCase{"Backslash", "a\\x41", "unknown kind 'a\\\\x41' (expected se or pp)"},
        EchoCase{"CarriageReturnInside", "s\re", "unknown kind 's\\x0de' (expected se or pp)"},
        EchoCase{"LongFieldIsCut", kFortyX + "yyyy",
                 "unknown kind '" + kFortyX + "\xE2\x80\xA6' (expected se or pp)"},
        EchoCase{"FortyCharactersAreWhole", kFortyX,
                 "unknown kind '" + kFortyX + "' (expected se or pp)"},
        EchoCase{"CutCountsCharacters", std::string(39, 'x') + "ЖЖЖ",
                 "unknown kind '" + std::string(39, 'x') + "Ж\xE2\x80\xA6' (expected se or pp)"},
        EchoCase{"RowField", "pp\t1\t2\t3\t1\x1b", "row must be 1 to 10 or empty, got '1\\x1b'"},
        EchoCase{"ManyFieldsAreCounted", "se" + std::string(100000, '\t'),
                 "se takes 5 values, got 100000"}),
    harmcalc::testing_support::ByName());

TEST(Cli, SingleFormQuotesATab) {
    const ProcessRun run = RunCli("pp 1 2 3 '1\t0'");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("harmcalc-cli: row must be 1 to 10 or empty, got '1\\t0'\n", 0), 0)
        << run.err;
}

TEST(Cli, BatchReadsFilesInOrder) {
    const auto dir = ScratchDirectory() / "files";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.tsv", std::ios::binary) << "# first\nse\t100\t75\t50\t27\t5\n";
    std::ofstream(dir / "b.tsv", std::ios::binary) << "xx\nse\t120\t90\t55\t25\t2";
    const std::string missing = (dir / "missing.tsv").string();
    std::string args = "--batch '";
    for (const std::string& operand :
         {(dir / "a.tsv").string(), missing, std::string("-"), (dir / "b.tsv").string()}) {
        args += operand;
        args += "' '";
    }
    args.resize(args.size() - 2);
    const ProcessRun run = RunCli(args, "pp\t120\t75\t40\t3\n");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "# first\n2.62\t0.35\t0.52\t2.7\n"
              "0.46\t7.69\t0.23\t7.71\n"
              "error\n4.92\t3.28\t1.09\t6.01\n");
    EXPECT_EQ(run.err, "harmcalc-cli: " + missing +
                           ": No such file or directory\n"
                           "harmcalc-cli: " +
                           (dir / "b.tsv").string() +
                           ":1: unknown kind 'xx' (expected se or pp)\n");
}

TEST(Cli, BatchStreamsManyLines) {
    std::string input;
    constexpr int kLines = 100000;
    for (int i = 0; i < kLines; ++i)
        input += i % 2 == 0 ? "se\t100\t75\t50\t27\t5\n" : "pp\t120\t75\t40\t3\n";
    const ProcessRun run = RunCli("--batch", input);
    EXPECT_EQ(run.status, 0);
    std::string expected;
    for (int i = 0; i < kLines; ++i)
        expected += i % 2 == 0 ? "2.62\t0.35\t0.52\t2.7\n" : "0.46\t7.69\t0.23\t7.71\n";
    EXPECT_EQ(run.out, expected);
}

TEST(Cli, BatchTakesALongLine) {
    // Far longer than one read: the line is gathered across reads.
    const ProcessRun run =
        RunCli("--batch", "se\t" + std::string(300000, ' ') + "100\t75\t50\t27\t5\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "2.62\t0.35\t0.52\t2.7\n");
}

TEST(Cli, EmptyBatchSucceeds) {
    const ProcessRun run = RunCli("--batch");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

#ifndef _WIN32

// Every mode finds out when its output did not arrive, and says so once.
struct SinkCase {
    std::string name;
    std::string args;
    std::string out_redirect;
    std::string reason;
};

class WriteErrors : public ::testing::TestWithParam<SinkCase> {};

TEST_P(WriteErrors, AreReportedOnce) {
    const auto& c = GetParam();
    if (WindowsTarget() && c.name == "EmptyBatchToClosedOutput") {
        GTEST_SKIP() << "Wine hands a descriptor the shell closed to the program as an open "
                        "handle; only a write to it fails";
    }
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += "se\t100\t75\t50\t27\t5\n";
    const ProcessRun run = RunWith({c.args, input, "C", "", c.out_redirect});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "harmcalc-cli: write error: " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, WriteErrors,
    ::testing::Values(
        SinkCase{"SingleEndedToFullDisk", "se 100 75 50 27 5", ">/dev/full",
                 "No space left on device"},
        SinkCase{"PushPullToFullDisk", "pp 120 75 40 3", ">/dev/full", "No space left on device"},
        SinkCase{"JsonToFullDisk", "--json se 100 75 50 27 5", ">/dev/full",
                 "No space left on device"},
        SinkCase{"BatchToFullDisk", "--batch", ">/dev/full", "No space left on device"},
        SinkCase{"HelpToFullDisk", "--help", ">/dev/full", "No space left on device"},
        SinkCase{"VersionToFullDisk", "--version", ">/dev/full", "No space left on device"},
        SinkCase{"SingleEndedToClosedOutput", "se 100 75 50 27 5", ">&-", "Bad file descriptor"},
        SinkCase{"BatchToClosedOutput", "--batch", ">&-", "Bad file descriptor"},
        // Closed is a failure even with nothing to write.
        SinkCase{"EmptyBatchToClosedOutput", "--batch /dev/null", ">&-", "Bad file descriptor"},
        SinkCase{"HelpToClosedOutput", "--help", ">&-", "Bad file descriptor"},
        SinkCase{"VersionToClosedOutput", "--version", ">&-", "Bad file descriptor"}),
    harmcalc::testing_support::ByName());

// A reader that leaves early ends the program by SIGPIPE, as it does coreutils, without a word.
TEST(Cli, ClosedPipeEndsQuietly) {
    std::string input;
    for (int i = 0; i < 200000; ++i)
        input += "se\t100\t75\t50\t27\t5\n";
    const ProcessRun run = RunWith({"--batch", input, "C", "", "| head -n 1 >/dev/null"});
    EXPECT_EQ(run.err, "");
}

// The reasons are the system's own: Windows reads a directory or a closed input as an invalid
// argument and refuses to open a directory.
TEST(Cli, ReadErrorsAreReported) {
    const bool windows = WindowsTarget();
    const ProcessRun directory = RunWith({"--batch", "", "C", "</", ""});
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(directory.err, std::string("harmcalc-cli: <stdin>: read error: ") +
                                 (windows ? "Invalid argument" : "Is a directory") + "\n");

    const ProcessRun closed = RunWith({"--batch", "", "C", "<&-", ""});
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, std::string("harmcalc-cli: <stdin>: read error: ") +
                              (windows ? "Invalid argument" : "Bad file descriptor") + "\n");

    const ProcessRun named = RunCli("--batch / -", "se\t100\t75\t50\t27\t5\n");
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.out, "2.62\t0.35\t0.52\t2.7\n");
    EXPECT_EQ(named.err, windows ? "harmcalc-cli: /: Permission denied\n"
                                 : "harmcalc-cli: /: read error: Is a directory\n");
}

#endif

// JSON Lines read back by a real parser: python3 prints each member on a line of its own,
// numbers with repr (the shortest round-trip form), so that doubles compare bit for bit.
using JsonObject = std::map<std::string, std::string>;

std::vector<JsonObject> ParsedJson(const std::string& json_lines) {
    const auto dir = ScratchDirectory();
    const auto in = dir / "json", out = dir / "parsed";
    std::ofstream(in, std::ios::binary) << json_lines;
    const std::string command =
        "python3 -c \"import json, sys\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    for k, v in json.loads(line).items():\n"
        "        print(k, repr(v) if isinstance(v, float) else json.dumps(v, ensure_ascii=False))\n"
        "    print('--')\" '" +
        in.string() + "' >'" + out.string() + "'";
    const int status = ExitStatus(std::system(command.c_str()));
    std::vector<JsonObject> objects(1);
    std::istringstream parsed(ReadFile(out));
    for (std::string line; std::getline(parsed, line);) {
        if (line == "--") {
            objects.emplace_back();
            continue;
        }
        const auto space = line.find(' ');
        objects.back()[line.substr(0, space)] = line.substr(space + 1);
    }
    objects.pop_back();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 0) << "not valid JSON Lines:\n" << json_lines;
    return objects;
}

bool HavePython() {
    return std::system("python3 -c \"import json\" >/dev/null 2>&1") == 0;
}

std::string Member(const JsonObject& object, const std::string& name) {
    const auto found = object.find(name);
    return found == object.end() ? "<missing>" : found->second;
}

double Number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc{} && end == text.data() + text.size()) << text;
    return value;
}

void ExpectSameNumbers(const JsonObject& parsed, const harmcalc::HarmonicResult& r) {
    EXPECT_EQ(Number(Member(parsed, "Harm2")), r.Harm2);
    EXPECT_EQ(Number(Member(parsed, "Harm3")), r.Harm3);
    EXPECT_EQ(Number(Member(parsed, "Harm4")), r.Harm4);
    EXPECT_EQ(Number(Member(parsed, "HarmTotal")), r.HarmTotal);
    EXPECT_EQ(Number(Member(parsed, "A1")), r.A1);
    EXPECT_EQ(Number(Member(parsed, "A2")), r.A2);
    EXPECT_EQ(Number(Member(parsed, "A3")), r.A3);
    EXPECT_EQ(Number(Member(parsed, "A4")), r.A4);
}

TEST(CliJson, OneObjectPerCase) {
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    const ProcessRun run = RunCli("--json --batch",
                                  "# header\n"
                                  "se\t100\t75\t50\t27\t5\n"
                                  "\n"
                                  "pp\t120\t75\t40\t3\n"
                                  "se\t10\t5\t7\t15\t0\n"
                                  "se\t1e-162\t0\t0\t0\t0\n"
                                  "xx\x1b\"\\\t1\n"
                                  "pp\t1\t2\n",
                                  "ru_RU.UTF-8");
    EXPECT_EQ(run.status, 1);
    const auto objects = ParsedJson(run.out);
    ASSERT_EQ(objects.size(), 6U) << run.out;

    EXPECT_EQ(Member(objects[0], "kind"), "\"se\"");
    EXPECT_EQ(Member(objects[0], "status"), "\"shown\"");
    EXPECT_EQ(Member(objects[0], "texts"), "[\"2,62\", \"0,35\", \"0,52\", \"2,7\"]");
    ExpectSameNumbers(objects[0], harmcalc::AnalyzeOrdinates({100, 75, 50, 27, 5}));
    // (105 + 2 * 102) / 6 - 50, all exact.
    EXPECT_EQ(Member(objects[0], "mean_shift"), "1.5");
    EXPECT_EQ(Member(objects[0], "message"), "<missing>");

    // Of the five push-pull ordinates: (7.2 + 2 * 4.5) / 6 - 2.4, about 0.3.
    EXPECT_EQ(Member(objects[1], "kind"), "\"pp\"");
    EXPECT_EQ(Member(objects[1], "texts"), "[\"0,46\", \"7,69\", \"0,23\", \"7,71\"]");
    const harmcalc::Ordinates pp =
        harmcalc::PushPullOrdinates(120, 75, 40, harmcalc::AsymmetryFromRow(2));
    ExpectSameNumbers(objects[1], harmcalc::AnalyzeOrdinates(pp));
    EXPECT_NEAR(Number(Member(objects[1], "mean_shift")), 0.3, 1e-12);

    // Undefined: no texts, no coefficients, the amplitudes still there.
    EXPECT_EQ(Member(objects[2], "status"), "\"undefined\"");
    EXPECT_EQ(Member(objects[2], "message"),
              "\"coefficients undefined: the fundamental's amplitude is zero\"");
    EXPECT_EQ(Member(objects[2], "texts"), "null");
    EXPECT_EQ(Member(objects[2], "Harm2"), "null");
    EXPECT_EQ(Member(objects[2], "HarmTotal"), "null");
    EXPECT_EQ(Member(objects[2], "A1"), "0");
    EXPECT_EQ(Member(objects[2], "A3"), "5");

    EXPECT_EQ(Member(objects[3], "status"), "\"out-of-range\"");
    EXPECT_EQ(Member(objects[3], "texts"), "null");
    EXPECT_EQ(Number(Member(objects[3], "A1")), 1e-162 / 3);

    EXPECT_EQ(Member(objects[4], "kind"), "null");
    EXPECT_EQ(Member(objects[4], "status"), "\"error\"");
    EXPECT_EQ(Member(objects[4], "message"),
              "\"unknown kind 'xx\\\\x1b\\\"\\\\\\\\' (expected se or pp)\"");
    EXPECT_EQ(Member(objects[4], "texts"), "<missing>");

    EXPECT_EQ(Member(objects[5], "kind"), "\"pp\"");
    EXPECT_EQ(Member(objects[5], "message"),
              "\"pp takes 3 values and an optional row, got 2 values\"");
}

TEST(CliJson, SingleFormWritesOneObject) {
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    const ProcessRun run = RunCli("--json se 100 75 50 27 5");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto objects = ParsedJson(run.out);
    ASSERT_EQ(objects.size(), 1U);
    EXPECT_EQ(Member(objects[0], "texts"), "[\"2.62\", \"0.35\", \"0.52\", \"2.7\"]");

    const ProcessRun undefined = RunCli("--json se 1 1 1 1 1");
    EXPECT_EQ(undefined.status, 1);
    EXPECT_EQ(undefined.err, kUndefined);
    ASSERT_EQ(ParsedJson(undefined.out).size(), 1U);
}

// The escaping itself, on bytes a shell could not pass.
struct EscapeCase {
    std::string name;
    std::string bytes;
    std::string escaped;
    std::string json;
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, MakesBytesSafe) {
    const auto& c = GetParam();
    std::string escaped;
    harmcalc::cli::AppendEscaped(escaped, c.bytes);
    EXPECT_EQ(escaped, c.escaped);
    std::string json;
    harmcalc::cli::AppendJsonString(json, c.bytes);
    EXPECT_EQ(json, c.json);
}

INSTANTIATE_TEST_SUITE_P(
    CliText, Escaping,
    ::testing::Values(
        EscapeCase{"Plain", "se", "se", "\"se\""},
        EscapeCase{"NulByte", std::string("a\0b", 3), "a\\x00b", "\"a\\u0000b\""},
        EscapeCase{"Tab", "a\tb", "a\\tb", "\"a\\u0009b\""},
        EscapeCase{"QuoteAndBackslash", "\"\\", "\"\\\\", "\"\\\"\\\\\""},
        EscapeCase{"Cyrillic", "Кг", "Кг", "\"Кг\""},
        EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        EscapeCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80",
                   "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        EscapeCase{"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
        EscapeCase{"Truncated", "\xe2\x82", "\\xe2\\x82", "\"\\ufffd\\ufffd\""}),
    harmcalc::testing_support::ByName());

TEST(CliText, JsonNumbersRoundTripWithAFullStop) {
    std::string text;
    for (const double value : {2.5, -0.0, 1e-320, 1.7976931348623157e308, 0.1})
        harmcalc::cli::AppendJsonNumber(text += ' ', value);
    EXPECT_EQ(text, " 2.5 -0 1e-320 1.7976931348623157e+308 0.1");
    std::string nonfinite;
    for (const double value : {std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::nan("")})
        harmcalc::cli::AppendJsonNumber(nonfinite += ' ', value);
    EXPECT_EQ(nonfinite, " null null null");
}

}  // namespace
