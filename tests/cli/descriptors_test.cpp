// What the companion does when its standard descriptors fail it: a full disk, a closed output,
// a reader that leaves, an input that cannot be read.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"

namespace {

using namespace harmcalc::cli_testing;
using harmcalc::testing_support::PrintTo;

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
    const ProcessRun run = RunWith({c.args, input, "C", "", c.out_redirect, ""});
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
    const ProcessRun run = RunWith({"--batch", input, "C", "", "| head -n 1 >/dev/null", ""});
    EXPECT_EQ(run.err, "");
}

// The reasons are the system's own: Windows reads a directory or a closed input as an invalid
// argument and refuses to open a directory.
TEST(Cli, ReadErrorsAreReported) {
    const bool windows = WindowsTarget();
    const ProcessRun directory = RunWith({"--batch", "", "C", "</", "", ""});
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(directory.err, std::string("harmcalc-cli: <stdin>: read error: ") +
                                 (windows ? "Invalid argument" : "Is a directory") + "\n");

    const ProcessRun closed = RunWith({"--batch", "", "C", "<&-", "", ""});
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

}  // namespace

namespace {

// Each diagnostic reaches standard error in one write, so that programs sharing it never
// interleave parts of their lines: the writes recorded by a library loaded into the companion.
struct OneWriteCase {
    std::string name;
    std::string args;
    std::string input;
    std::size_t lines;  // of standard error, each a write of its own
};

class Diagnostics : public ::testing::TestWithParam<OneWriteCase> {};

// The recorded writes, each "LENGTH:BYTES".
std::vector<std::string> RecordedWrites(const std::string& log) {
    std::vector<std::string> writes;
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t colon = log.find(':', at);
        const std::size_t length = std::stoul(log.substr(at, colon - at));
        writes.push_back(log.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    return writes;
}

// A run of the companion with its writes to standard error recorded.
ProcessRun RunRecordingWrites(const std::string& args, const std::string& input,
                              std::vector<std::string>& writes) {
    const std::filesystem::path log = ScratchDirectory().string() + "-writes";
    std::filesystem::remove(log);
    // AddressSanitizer's run-time otherwise insists on coming first.
    const std::string prefix =
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD='" +
        RecordWritesLibrary() + "' HARMCALC_TEST_WRITES='" + log.string() + "' ";
    const ProcessRun run = RunWith({args, input, "C", "", "", prefix});
    writes = RecordedWrites(ReadFile(log));
    std::filesystem::remove(log);
    return run;
}

TEST_P(Diagnostics, AreOneWriteEach) {
    if (WindowsTarget())
        GTEST_SKIP() << "no library can be loaded into a Windows program this way";
    const auto& c = GetParam();
    std::vector<std::string> writes;
    const ProcessRun run = RunRecordingWrites(c.args, c.input, writes);
    ASSERT_EQ(writes.size(), c.lines) << run.err;
    std::string joined;
    for (const std::string& write : writes) {
        EXPECT_EQ(write.rfind("harmcalc-cli: ", 0), 0U) << write;
        EXPECT_EQ(write.back(), '\n') << write;
        joined += write;
    }
    EXPECT_EQ(joined, run.err);
}

INSTANTIATE_TEST_SUITE_P(Cli, Diagnostics,
                         ::testing::Values(OneWriteCase{"BatchLines", "--batch - no-such-file",
                                                        "xx\nse\t1\nse\t1\t1\t1\t1\t1\n", 3},
                                           OneWriteCase{"StrictValue", "--strict --batch",
                                                        "pp\t5O\t1\t1\n", 1},
                                           // The message, the usage and the hint together.
                                           OneWriteCase{"UsageError", "--fast", "", 1},
                                           OneWriteCase{"Undefined", "se 1 1 1 1 1", "", 1}),
                         harmcalc::testing_support::ByName());

// On threads a block's diagnostics go out in few writes, since each write costs tens of
// microseconds under Wine and on a Windows console: whole lines only, none longer than a pipe
// takes in one piece, and the same text as a line at a time writes.
TEST(Cli, ThreadedDiagnosticsAreWholeLinesInFewWrites) {
    if (WindowsTarget())
        GTEST_SKIP() << "no library can be loaded into a Windows program this way";
    std::string input;
    constexpr int kLines = 100000;  // two blocks and more, so that the threads start
    for (int i = 0; i < kLines; ++i)
        input += "xx\t1\n";
    std::vector<std::string> writes;
    const ProcessRun run = RunRecordingWrites("--batch --jobs 2", input, writes);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, RunCli("--batch --jobs 1", input).err);
    EXPECT_LT(writes.size(), std::size_t{kLines} / 40);
    std::string joined;
    for (const std::string& write : writes) {
        EXPECT_EQ(write.rfind("harmcalc-cli: ", 0), 0U) << write.substr(0, 80);
        EXPECT_EQ(write.back(), '\n') << write.substr(write.size() - 80);
        EXPECT_LE(write.size(), 4096U);
        joined += write;
    }
    EXPECT_TRUE(joined == run.err) << "the writes differ from what standard error holds";
}

}  // namespace
