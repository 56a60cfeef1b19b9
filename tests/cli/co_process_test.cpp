// The companion as a co-process: a program writes one case, waits for its answer, then writes
// the next. Each answer must come while the input is still open.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <string_view>

#include "tests/cli/run_cli.h"

namespace {

using namespace harmcalc::cli_testing;

#ifndef _WIN32

// The companion with both ends of its standard input and output in the test's hands.
class CoProcess {
  public:
    explicit CoProcess(const std::string& args) {
        int to_child[2];
        int from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0)
            return;
        // A companion that has died must fail the test, not end it.
        signal(SIGPIPE, SIG_IGN);
        pid_ = fork();
        if (pid_ == 0) {
            signal(SIGPIPE, SIG_DFL);
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[0]);
            close(to_child[1]);
            close(from_child[0]);
            close(from_child[1]);
            const std::string command = "LC_ALL=C exec '" + CliPath() + "' " + args;
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        input_ = to_child[1];
        output_ = from_child[0];
    }
    CoProcess(const CoProcess&) = delete;
    CoProcess& operator=(const CoProcess&) = delete;
    ~CoProcess() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }

    [[nodiscard]] bool Started() const { return pid_ > 0; }

    void Send(std::string_view text) const {
        while (!text.empty()) {
            const ssize_t count = write(input_, text.data(), text.size());
            if (count <= 0)
                return;
            text.remove_prefix(static_cast<std::size_t>(count));
        }
    }

    // Sends text and waits until the companion has read all of it, so that its next read
    // starts where this text ends.
    void SendAsOneRead(std::string_view text) const {
        Send(text);
        for (;;) {
            int unread = 0;
            if (ioctl(input_, FIONREAD, &unread) != 0 || unread == 0)
                return;
            poll(nullptr, 0, 1);
        }
    }

    // The next line of output, or what there is when none comes within the bound; the bound
    // only keeps a broken companion from hanging the suite.
    std::string ReadLine() {
        for (;;) {
            const auto feed = pending_.find('\n');
            if (feed != std::string::npos) {
                std::string line = pending_.substr(0, feed + 1);
                pending_.erase(0, feed + 1);
                return line;
            }
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, 20000) <= 0)
                return "<no answer> " + pending_;
            char buffer[4096];
            const ssize_t count = read(output_, buffer, sizeof buffer);
            if (count <= 0)
                return "<end> " + pending_;
            pending_.append(buffer, static_cast<std::size_t>(count));
        }
    }

    // Closes the companion's input and gives its exit status.
    int Finish() {
        close(input_);
        input_ = -1;
        return Wait();
    }

  private:
    int Wait() {
        int raw = 0;
        waitpid(pid_, &raw, 0);
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
        close(output_);
        if (input_ >= 0)
            close(input_);
        return status_;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int status_ = -1;
    std::string pending_;
};

TEST(CliCoProcess, AnswersEachLineBeforeTheNextIsSent) {
    CoProcess cli("--batch");
    ASSERT_TRUE(cli.Started());
    cli.Send("se\t100\t75\t50\t27\t5\n");
    EXPECT_EQ(cli.ReadLine(), "2.62\t0.35\t0.52\t2.7\n");
    cli.Send("# a comment\n");
    EXPECT_EQ(cli.ReadLine(), "# a comment\n");
    cli.Send("xx\n");
    EXPECT_EQ(cli.ReadLine(), "error\n");
    cli.Send("pp\t120\t75");
    cli.Send("\t40\t3\n");
    EXPECT_EQ(cli.ReadLine(), "0.46\t7.69\t0.23\t7.71\n");
    EXPECT_EQ(cli.Finish(), 1);
}

TEST(CliCoProcess, AnswersInJsonToo) {
    CoProcess cli("--batch --json -");
    ASSERT_TRUE(cli.Started());
    cli.Send("se\t10\t10\t10\t10\t10\n");
    EXPECT_EQ(cli.ReadLine().rfind("{\"kind\":\"se\",\"status\":\"undefined\"", 0), 0U);
    cli.Send("pp\t120\t75\t40\n");
    EXPECT_EQ(cli.ReadLine().rfind("{\"kind\":\"pp\",\"status\":\"shown\"", 0), 0U);
    EXPECT_EQ(cli.Finish(), 0);
}

// On threads the answers come as soon as the lines do, too: what has arrived is answered before
// the batch waits for more, whether the input held many lines or one. The many lines and their
// answers stay within what the pipes hold, since this side writes them all before it reads.
TEST(CliCoProcess, AnswersEachLineAtOnceOnThreads) {
    for (const std::string args : {"--batch --jobs 2", "--batch --jobs 6", "--batch"}) {
        SCOPED_TRACE(args);
        CoProcess cli(args);
        ASSERT_TRUE(cli.Started());
        std::string many;
        for (int i = 0; i < 2000; ++i)
            many += i % 2 == 0 ? "se\t100\t75\t50\t27\t5\n" : "pp\t120\t75\t40\t3\n";
        cli.Send(many);
        for (int i = 0; i < 2000; ++i) {
            const std::string expected =
                i % 2 == 0 ? "2.62\t0.35\t0.52\t2.7\n" : "0.46\t7.69\t0.23\t7.71\n";
            const std::string line = cli.ReadLine();
            if (line != expected) {
                ADD_FAILURE() << "answer " << i << ": " << line;
                break;
            }
        }
        cli.Send("xx\n");
        EXPECT_EQ(cli.ReadLine(), "error\n");
        cli.Send("se\t120\t90\t55\t25\t2\r\n");
        EXPECT_EQ(cli.ReadLine(), "4.92\t3.28\t1.09\t6.01\n");
        EXPECT_EQ(cli.Finish(), 1);
    }
}

// A byte-order mark split across reads is skipped all the same, and the line feed after it
// still ends a line.
TEST(CliCoProcess, ByteOrderMarkSplitAcrossReads) {
    {
        CoProcess cli("--batch");
        ASSERT_TRUE(cli.Started());
        cli.SendAsOneRead("\xEF");
        cli.SendAsOneRead("\xBB\xBF");
        cli.Send("se\t100\t75\t50\t27\t5\n");
        EXPECT_EQ(cli.ReadLine(), "2.62\t0.35\t0.52\t2.7\n");
        EXPECT_EQ(cli.Finish(), 0);
    }
    {
        CoProcess cli("--batch");
        ASSERT_TRUE(cli.Started());
        cli.SendAsOneRead("\xEF\xBB");
        cli.Send("\xBF\nse\t100\t75\t50\t27\t5\n");
        EXPECT_EQ(cli.ReadLine(), "\n");
        EXPECT_EQ(cli.ReadLine(), "2.62\t0.35\t0.52\t2.7\n");
        EXPECT_EQ(cli.Finish(), 0);
    }
}

// Once its answers cannot be written, the batch ends at once, with its input still open.
TEST(CliCoProcess, WriteErrorEndsTheBatchWhileTheInputIsOpen) {
    CoProcess cli("--batch 2>&1 >/dev/full");
    ASSERT_TRUE(cli.Started());
    cli.Send("se\t100\t75\t50\t27\t5\n");
    EXPECT_EQ(cli.ReadLine(), "harmcalc-cli: write error: No space left on device\n");
    // The companion has gone: its end of the pipe is closed.
    EXPECT_EQ(cli.ReadLine(), "<end> ");
    EXPECT_EQ(cli.Finish(), 1);
}

#endif

}  // namespace
