// The guard for closed standard descriptors, in a child that starts with some of them closed.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/std_descriptors.h"
#include "tests/common/child_report.h"

namespace {

using harmcalc::testing_support::PrintTo;

struct ClosedRow {
    std::string name;
    std::vector<int> closed;
    std::string report;
};

// How a descriptor is after the guard: "null-read", "null-write", or what else it is.
std::string Describe(int fd, const struct stat& null_device) {
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return "closed";
    if (!S_ISCHR(status.st_mode) || status.st_rdev != null_device.st_rdev)
        return "other";
    const int flags = fcntl(fd, F_GETFL);
    return (flags & O_ACCMODE) == O_RDONLY ? "null-read" : "null-write";
}

// Runs the guard in a child that closes the row's descriptors first, and returns what the child
// saw: each of 0, 1 and 2 and the two flags, through a pipe above the standard numbers.
std::string GuardInChild(const std::vector<int>& closed) {
    return harmcalc::testing_support::ReportFromChild([&](int report) {
        // Whatever the test was started with, the open ones are then a pipe, not the null device.
        for (int fd = 0; fd <= 2; ++fd)
            dup2(report, fd);
        for (const int fd : closed)
            close(fd);
        const harmcalc::ClosedStandardDescriptors flags =
            harmcalc::ReopenClosedStandardDescriptors();
        struct stat null_device {};
        stat("/dev/null", &null_device);
        std::string text;
        for (int fd = 0; fd <= 2; ++fd)
            text += std::to_string(fd) + "=" + Describe(fd, null_device) + " ";
        text += flags.input ? "input-closed " : "input-open ";
        text += flags.output ? "output-closed" : "output-open";
        return text;
    });
}

class ReopenClosedStandardDescriptorsTest : public ::testing::TestWithParam<ClosedRow> {};

TEST_P(ReopenClosedStandardDescriptorsTest, OpensEachClosedOneOnTheNullDevice) {
    EXPECT_EQ(GuardInChild(GetParam().closed), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(
    Closed, ReopenClosedStandardDescriptorsTest,
    ::testing::Values(
        ClosedRow{"StandardError", {2}, "0=other 1=other 2=null-write input-open output-open"},
        ClosedRow{"StandardOutput", {1}, "0=other 1=null-write 2=other input-open output-closed"},
        ClosedRow{"StandardInput", {0}, "0=null-read 1=other 2=other input-closed output-open"},
        ClosedRow{"AllThree",
                  {0, 1, 2},
                  "0=null-read 1=null-write 2=null-write input-closed output-closed"}),
    harmcalc::testing_support::ByName{});

}  // namespace
