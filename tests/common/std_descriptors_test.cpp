// The guard for closed standard descriptors, in a child that starts with some of them closed.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/std_descriptors.h"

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
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        // Whatever the test was started with, the open ones are then a pipe, not the null device.
        for (int fd = 0; fd <= 2; ++fd)
            dup2(report[1], fd);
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
        const bool written =
            write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(written ? 0 : 1);
    }
    close(report[1]);
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(report[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed: " + text;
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
