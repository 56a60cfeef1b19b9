#pragma once
// Runs a piece of a test in a forked child, for what a process sees of its own descriptors and
// settings without changing the test's: work(report_fd) gives the child's report, which comes
// back through a pipe; a child that cannot write it gives "child failed: " and what came.

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace harmcalc::testing_support {

template <typename Work>
std::string ReportFromChild(Work work) {
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        const std::string text = work(report[1]);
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

}  // namespace harmcalc::testing_support
