// The companion when memory runs out: the answers so far are written, a line that cannot be
// held is an error of its own and is passed over, the batch goes on, and no form of the program
// ends by an abort.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"

namespace {

using namespace harmcalc::cli_testing;
using harmcalc::testing_support::PrintTo;

constexpr std::string_view kSingleEndedLine = "se\t100\t75\t50\t27\t5\n";
constexpr std::string_view kPushPullLine = "pp\t120\t75\t40\t3\n";
constexpr std::string_view kSingleEndedAnswer = "2.62\t0.35\t0.52\t2.7\n";
constexpr std::string_view kPushPullAnswer = "0.46\t7.69\t0.23\t7.71\n";

// A case whose first value is preceded by that many blanks: a good line of any length.
std::string LongCase(std::size_t blanks) {
    return "se\t" + std::string(blanks, ' ') + "100\t75\t50\t27\t5\n";
}

bool CanLimitTheCompanion() {
    return !WindowsTarget() && !AddressSanitizerBuild();
}

// The report's case: a good line, then one of 100 MB in a file, under a limit of the address
// space (about 98 MB) that cannot hold it, whatever else the program maps. The same file
// without the limit is answered whole.
TEST(CliMemory, LineTooLongToHoldIsAnErrorAndTheBatchGoesOn) {
    if (!CanLimitTheCompanion())
        GTEST_SKIP() << "no address-space limit under Wine or AddressSanitizer";
    // Beside the scratch folder, which each run removes.
    const std::filesystem::path dir = ScratchDirectory().string() + "-memory";
    std::filesystem::create_directories(dir);
    const auto cases = dir / "cases.tsv";
    {
        std::ofstream file(cases, std::ios::binary);
        file << kSingleEndedLine << "# before\n" << LongCase(100'000'000) << kPushPullLine;
    }
    const std::string args = "--batch '" + cases.string() + "'";
    const ProcessRun limited = RunWith({args, "", "C", "", "", "ulimit -v 100000; "});
    const ProcessRun unlimited = RunCli(args);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.out,
              std::string(kSingleEndedAnswer) + "# before\nerror\n" + std::string(kPushPullAnswer));
    EXPECT_EQ(limited.err,
              "harmcalc-cli: " + cases.string() + ":3: line too long to hold in memory\n");
    EXPECT_EQ(unlimited.status, 0) << unlimited.err;
    EXPECT_EQ(unlimited.out, std::string(kSingleEndedAnswer) + "# before\n" +
                                 std::string(kSingleEndedAnswer) + std::string(kPushPullAnswer));
}

// A line just longer than 64 MiB, under a limit of the address space of twice its length and
// room for the program itself: the buffer that holds it must never be held beside the one it
// grows from.
TEST(CliMemory, LongLineNeedsLessThanTwiceItsLength) {
    if (!CanLimitTheCompanion())
        GTEST_SKIP() << "no address-space limit under Wine or AddressSanitizer";
    const std::filesystem::path dir = ScratchDirectory().string() + "-long-line";
    std::filesystem::create_directories(dir);
    const auto cases = dir / "cases.tsv";
    constexpr std::size_t kLine = (std::size_t{64} << 20) + 1;
    {
        std::ofstream file(cases, std::ios::binary);
        file << LongCase(kLine - LongCase(0).size()) << kPushPullLine;
    }
    // The program's own floor is about 6 MB (the loader and the libraries).
    const std::string limit = std::to_string((2 * kLine >> 10) + 16384);
    const ProcessRun run =
        RunWith({"--batch '" + cases.string() + "'", "", "C", "", "", "ulimit -v " + limit + "; "});
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kSingleEndedAnswer) + std::string(kPushPullAnswer));
}

// From where the loader cannot even map the libraries upwards, every form either does its work
// or ends with a message: never by an abort, whatever limit is hit first.
TEST(CliMemory, EveryAddressSpaceLimitEndsWithAnAnswerOrAMessage) {
    if (!CanLimitTheCompanion())
        GTEST_SKIP() << "no address-space limit under Wine or AddressSanitizer";
    const std::filesystem::path dir = ScratchDirectory().string() + "-limits";
    std::filesystem::create_directories(dir);
    const std::string picture = (dir / "stage.svg").string();
    const std::vector<std::string> forms = {"--help", "se 100 75 50 27 5", "--batch --json",
                                            "--drive pp 120 75 40 3",
                                            "--plot '" + picture + "' se 100 75 50 27 5"};
    bool loaded = false;
    bool answered = false;
    for (int limit = 3000; limit <= 9000 && !answered; limit += 40) {
        for (const std::string& args : forms) {
            const ProcessRun run = RunWith({args, std::string(kSingleEndedLine), "C", "", "",
                                            "ulimit -v " + std::to_string(limit) + "; "});
            SCOPED_TRACE(std::to_string(limit) + " KB: " + args + "\n" + run.err);
            if (run.status == 127 && !loaded) {
                // The loader's floor: the program never started, whether the libraries or the
                // first thread's storage could not be mapped.
                EXPECT_TRUE(
                    run.err.find("error while loading shared libraries") != std::string::npos ||
                    run.err.find("cannot allocate TLS data structures") != std::string::npos);
                continue;
            }
            loaded = true;
            if (run.status == 0) {
                answered = answered || args == forms.back();
                continue;
            }
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("harmcalc-cli: "), std::string::npos);
            EXPECT_EQ(run.err.find("terminate"), std::string::npos);
        }
    }
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(answered);
}

std::string ManyShortLines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += kSingleEndedLine;
    return text;
}

std::string ManyShortAnswers(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += kSingleEndedAnswer;
    return text;
}

// Allocations of 100 000 bytes and more fail: the reader's buffer cannot grow past 64 KiB.
struct MemoryCase {
    std::string name;
    std::string args;
    std::string input;
    int status;
    std::string out;
    std::string err;
};

class OutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, EndsWithAMessageNotAnAbort) {
    if (!CanLimitTheCompanion())
        GTEST_SKIP() << "no interposed allocator under Wine or AddressSanitizer";
    const auto& c = GetParam();
    const std::string prefix =
        "LD_PRELOAD='" + FailLargeAllocationsLibrary() + "' HARMCALC_TEST_MALLOC_LIMIT=100000 ";
    const ProcessRun run = RunWith({c.args, c.input, "C", "", "", prefix});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
}

std::string ManyOperands() {
    std::string args = "se";
    for (int i = 0; i < 10000; ++i)
        args += " 1";
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    CliMemory, OutOfMemory,
    ::testing::Values(
        MemoryCase{"Batch", "--batch",
                   std::string(kSingleEndedLine) + LongCase(200000) + std::string(kPushPullLine), 1,
                   std::string(kSingleEndedAnswer) + "error\n" + std::string(kPushPullAnswer),
                   "harmcalc-cli: <stdin>:2: line too long to hold in memory\n"},
        MemoryCase{"LastLineWithoutItsFeed", "--batch",
                   std::string(kSingleEndedLine) + "# " + std::string(200000, 'x'), 1,
                   std::string(kSingleEndedAnswer) + "error\n",
                   "harmcalc-cli: <stdin>:2: line too long to hold in memory\n"},
        // The next object is an error too, so that the row holds none of a case's members.
        MemoryCase{
            "Json", "--batch --json", LongCase(200000) + "pp\t1\n", 1,
            "{\"kind\":null,\"status\":\"error\",\"message\":\"line too long to hold in "
            "memory\"}\n{\"kind\":\"pp\",\"status\":\"error\",\"message\":\"pp takes 3 "
            "values and an optional row, got 1 values\"}\n",
            "harmcalc-cli: <stdin>:1: line too long to hold in memory\n"
            "harmcalc-cli: <stdin>:2: pp takes 3 values and an optional row, got 1 values\n"},
        // Megabytes of short lines: the buffer is used again, never grown.
        MemoryCase{"ManyShortLines", "--batch", ManyShortLines(200000), 0, ManyShortAnswers(200000),
                   ""},
        // Ten thousand operands take more than the limit to list.
        MemoryCase{"SingleForm", ManyOperands(), "", 1, "", "harmcalc-cli: out of memory\n"}),
    harmcalc::testing_support::ByName());

}  // namespace
