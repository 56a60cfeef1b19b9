// The batch as a script sees it: lines in, one answer a line out, in order, with the reasons on
// standard error.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/cli/batch_table.h"
#include "tests/cli/run_cli.h"

namespace {

using namespace harmcalc::cli_testing;
using harmcalc::testing_support::PrintTo;

TEST(Cli, BatchWritesOneLineForEveryLine) {
    const ProcessRun run = RunCli("--batch", kBatchTable);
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
                 "se takes 5 values, got 100000"},
        // U+009F, the last C1 control, and an overlong form of '/'.
        EchoCase{"LastC1Control", "\xc2\x9f", "unknown kind '\\xc2\\x9f' (expected se or pp)"},
        EchoCase{"OverlongThreeBytes", "\xe0\x80\xaf",
                 "unknown kind '\\xe0\\x80\\xaf' (expected se or pp)"}),
    harmcalc::testing_support::ByName());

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

// Lines as other systems and other habits write them.
struct BatchCase {
    std::string name;
    std::string args;
    std::string input;
    int status;
    std::string out;
    std::string err = {};
};

class BatchLines : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchLines, AreAnsweredAsExpected) {
    const auto& c = GetParam();
    const ProcessRun run = RunCli(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BatchLines,
    ::testing::Values(
        BatchCase{"DashIsStandardInput", "--batch -", "se\t100\t75\t50\t27\t5\n", 0,
                  "2.62\t0.35\t0.52\t2.7\n"},
        BatchCase{"DashAfterOptions", "--json --batch -", "xx\n", 1,
                  "{\"kind\":null,\"status\":\"error\",\"message\":\"unknown kind 'xx' "
                  "(expected se or pp)\"}\n",
                  "harmcalc-cli: <stdin>:1: unknown kind 'xx' (expected se or pp)\n"},
        BatchCase{"CrlfPushPullWithRow", "--batch", "pp\t120\t75\t40\t3\r\n", 0,
                  "0.46\t7.69\t0.23\t7.71\n"},
        BatchCase{"CrlfStrict", "--strict --batch", "se\t100\t75\t50\t27\t5\r\n", 0,
                  "2.62\t0.35\t0.52\t2.7\n"},
        // Copied as it is: the carriage return stays, so that the output lines up in kind too.
        BatchCase{"CrlfCommentKeepsItsCarriageReturn", "--batch", "# header\r\n\r\n", 0,
                  "# header\r\n\r\n"},
        BatchCase{"StrictBlankInside", "--strict --batch", "se\t1 2\t75\t50\t27\t5\n", 1, "error\n",
                  "harmcalc-cli: <stdin>:1: IAMAX is not a number: '1 2'\n"},
        BatchCase{"StrictBlankAfterSign", "--strict --batch", "pp\t120\t- 5\t40\n", 1, "error\n",
                  "harmcalc-cli: <stdin>:1: IA1 is not a number: '- 5'\n"},
        BatchCase{"StrictBlanksInExponent", "--strict --batch", "se\t100\t75\t50\t27\t 1.5 E 3 \n",
                  1, "error\n", "harmcalc-cli: <stdin>:1: IAMIN is not a number: ' 1.5 E 3 '\n"},
        BatchCase{"StrictBlanksAround", "--strict --batch", "se\t 100 \t75\t50\t27\t5\n", 0,
                  "2.62\t0.35\t0.52\t2.7\n"}),
    harmcalc::testing_support::ByName());

// A long line from a pipe, which hands it over a few kilobytes at a time; its reader once moved
// the whole unfinished line for every piece.
TEST(Cli, BatchTakesALongLineFromAPipe) {
    const std::string line = "se\t" + std::string(64 << 20, ' ') + "100\t75\t50\t27\t5\n";
    const std::string input = (ScratchDirectory() / "in").string();
    const ProcessRun run = RunWith({"--batch", line, "C", " ", "", "cat '" + input + "' | "});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2.62\t0.35\t0.52\t2.7\n");
}

// On threads a batch is cut into blocks answered apart: the answers, the reasons and the exit
// status must be the same byte for byte as a line at a time, over inputs many blocks long with
// every kind of line, across several files and standard input.
TEST(Cli, BatchIsTheSameOnAnyNumberOfThreads) {
    const std::string table =
        "se\t100\t75\t50\t27\t5\n"
        "pp\t120\t75\t40\t3\r\n"
        "pp\t120\t75\t40\t\n"
        "se\t10\t10\t10\t10\t10\n"
        "se\t1e400\t75\t50\t27\t5\n"
        "xx\t1\n"
        "se\t1\t2\n"
        "pp\t120\t75\t40\t11\n"
        "se\t100\t75\t5O\t27\t5\n"
        "\n"
        "\r\n"
        "# a comment\tand a tab\r\n"
        "se\t120\t90\t55\t25\t2\r\n"
        "se\t1e-162\t0\t0\t0\t0\n";
    std::string body;
    while (body.size() < (std::size_t{1} << 20))
        body += table;
    // Beside the scratch folder, which each run empties.
    const std::filesystem::path dir = ScratchDirectory().string() + "-threads";
    std::filesystem::create_directories(dir);
    const std::string first = (dir / "first.tsv").string();
    const std::string second = (dir / "second.tsv").string();
    // A byte-order mark, a line longer than a block, and a last line without its line feed.
    std::ofstream(first, std::ios::binary)
        << "\xef\xbb\xbf" << body << "se\t" << std::string(600000, ' ') << "100\t75\t50\t27\t5\n"
        << body << "pp\t80\t50\t30\t5";
    std::ofstream(second, std::ios::binary) << body;
    const std::string files =
        " '" + first + "' '" + (dir / "missing.tsv").string() + "' - '" + second + "'";

    for (const std::string options :
         {"--batch", "--batch --json", "--batch --strict", "--batch --json --strict"}) {
        const ProcessRun one = RunCli(options + " --jobs 1" + files, body);
        EXPECT_EQ(one.status, 1);
        if (options.find("json") == std::string::npos) {
            // One answer a line: both files, the long line, the last line and the input.
            EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'),
                      4 * std::count(body.begin(), body.end(), '\n') + 2);
        }
        for (const std::string jobs : {"2", "6"}) {
            SCOPED_TRACE(options + " --jobs " + jobs);
            const ProcessRun many = RunCli(options + " --jobs " + jobs + files, body);
            EXPECT_EQ(many.status, one.status);
            EXPECT_TRUE(many.out == one.out) << "the answers differ";
            EXPECT_TRUE(many.err == one.err) << "the messages differ";
        }
    }
    std::filesystem::remove_all(dir);
}

// A batch's stage views are the single form's, case by case, in the order of the lines: the
// drive tables (or their JSON Lines) one after another, and each case's picture in the folder
// under its line number, the same bytes as --plot FILE writes; a case without an analysis gets
// its answer line and no picture.
TEST(Cli, BatchDrivesAndDrawsEachCase) {
    const std::string input =
        "se\t100\t75\t50\t27\t5\n# a comment\nse\t1\t1\t1\t1\t1\npp\t120\t75\t40\t3\n";
    for (const std::string json : {"", "--json "}) {
        SCOPED_TRACE(json);
        const ProcessRun batch = RunCli("--batch --drive " + json, input);
        EXPECT_EQ(batch.status, 0) << batch.err;
        const std::string undefined =
            json.empty() ? "undefined\n" : RunCli("--batch --json", "se\t1\t1\t1\t1\t1\n").out;
        const std::string comment = json.empty() ? "# a comment\n" : "";
        EXPECT_EQ(batch.out, RunCli(json + "--drive se 100 75 50 27 5").out + comment + undefined +
                                 RunCli(json + "--drive pp 120 75 40 3").out);
    }

    const std::filesystem::path dir = ScratchDirectory().string() + "-pictures";
    std::filesystem::create_directories(dir);
    const std::string single = (dir / "single.svg").string();
    const ProcessRun drawn = RunCli("--batch --plot '" + dir.string() + "'", input);
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.out, "2.62\t0.35\t0.52\t2.7\n# a comment\nundefined\n0.46\t7.69\t0.23\t7.71\n");
    ASSERT_EQ(RunCli("--plot '" + single + "' se 100 75 50 27 5").status, 0);
    EXPECT_EQ(ReadFile(dir / "1.svg"), ReadFile(single));
    ASSERT_EQ(RunCli("--plot '" + single + "' pp 120 75 40 3").status, 0);
    EXPECT_EQ(ReadFile(dir / "4.svg"), ReadFile(single));
    EXPECT_FALSE(std::filesystem::exists(dir / "2.svg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "3.svg"));

    // A picture that cannot be written is reported under its name; the answers still come.
    const std::string missing = (dir / "missing").string();
    const ProcessRun failed = RunCli("--batch --plot '" + missing + "'", input);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, drawn.out);
    EXPECT_EQ(failed.err, "harmcalc-cli: " + missing + "/1.svg: No such file or directory\n" +
                              "harmcalc-cli: " + missing + "/4.svg: No such file or directory\n");
    std::filesystem::remove_all(dir);

    for (const std::string args : {"--batch --plot -", "--batch --plot pictures a.tsv b.tsv"}) {
        const ProcessRun usage = RunCli(args);
        EXPECT_EQ(usage.status, 2) << args;
        EXPECT_EQ(usage.out, "") << args;
    }
}

TEST(Cli, EmptyBatchSucceeds) {
    const ProcessRun run = RunCli("--batch");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

}  // namespace
