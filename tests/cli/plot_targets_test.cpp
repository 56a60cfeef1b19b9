// Every kind of name --plot may be given on a POSIX system, as a user and a script give them:
// a regular file is replaced whole and keeps its mode, links keep the picture, a device, a FIFO
// or standard output is written in place with its errors, and no temporary file outlives the
// program, whatever signal ends it.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"

namespace {

using namespace harmcalc::cli_testing;
using harmcalc::testing_support::PrintTo;

const std::string kCase = " se 100 75 50 27 5";
const std::string kOld = "an older picture";

// A folder of the test's own for the picture's targets.
class Folder : public TestFolder {
  public:
    Folder() : TestFolder("harmcalc-plot-test") {}
};

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

const std::string& ThePicture() {
    static const std::string picture = RunCli("--plot -" + kCase).out;
    return picture;
}

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool Posix() {
    return !WindowsTarget();
}

// A device of the folder's own where the test may make one, so that a companion that replaces
// devices replaces only this copy, never the system's; the system's where the test cannot make
// one and so cannot replace it either; empty where neither holds.
std::string PrivateDevice(const Folder& folder, const std::string& name, unsigned minor) {
    const std::string path = folder.File(name);
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        ::unlink(path.c_str());
    }
    return ::geteuid() != 0 ? "/dev/" + name : std::string();
}

struct TargetRow {
    std::string name;
    // Makes what the row needs in the folder; gives --plot's argument.
    std::function<std::string(const Folder&)> setup;
    int status;
    std::string err;  // FILE stands for the argument
    std::function<void(const Folder&)> check;
    bool posix_only = true;  // else the Windows build under Wine too
};

class PlotTargets : public ::testing::TestWithParam<TargetRow> {};

TEST_P(PlotTargets, AreWrittenAsTheShellWould) {
    const auto& row = GetParam();
    if (row.posix_only && !Posix())
        GTEST_SKIP() << "POSIX names and devices";
    const Folder folder;
    const std::string target = row.setup(folder);
    if (target.empty())
        GTEST_SKIP() << "no device of its own, and the system's could be replaced";
    const ProcessRun run = RunCli("--plot " + Quoted(target) + kCase);
    EXPECT_EQ(run.status, row.status);
    std::string err = row.err;
    if (const std::size_t at = err.find("FILE"); at != std::string::npos)
        err.replace(at, 4, target);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, row.status == 0 ? Results("2.62", "0.35", "0.52", "2.7") : "");
    row.check(folder);
}

const std::function<void(const Folder&)> kNothingElse = [](const Folder&) {};

INSTANTIATE_TEST_SUITE_P(
    CliPlot, PlotTargets,
    ::testing::Values(
        TargetRow{"Missing", [](const Folder& f) { return f.File("stage.svg"); }, 0, "",
                  [](const Folder& f) {
                      EXPECT_EQ(ReadFile(f.File("stage.svg")), ThePicture());
                      if (Posix()) {
                          EXPECT_EQ(StatusOf(f.File("stage.svg")).st_mode & 07777,
                                    0666 & ~CurrentUmask());
                      }
                      EXPECT_EQ(f.Names(), std::vector<std::string>{"stage.svg"});
                  },
                  false},
        TargetRow{"PrivateFileKeepsItsMode",
                  [](const Folder& f) {
                      f.Write("stage.svg", kOld);
                      ::chmod(f.File("stage.svg").c_str(), 0600);
                      return f.File("stage.svg");
                  },
                  0, "",
                  [](const Folder& f) {
                      EXPECT_EQ(ReadFile(f.File("stage.svg")), ThePicture());
                      EXPECT_EQ(StatusOf(f.File("stage.svg")).st_mode & 07777, 0600U);
                      EXPECT_EQ(f.Names(), std::vector<std::string>{"stage.svg"});
                  }},
        TargetRow{"HardLinksKeepThePicture",
                  [](const Folder& f) {
                      f.Write("stage.svg", kOld);
                      ::link(f.File("stage.svg").c_str(), f.File("other.svg").c_str());
                      return f.File("other.svg");
                  },
                  0, "",
                  [](const Folder& f) {
                      EXPECT_EQ(ReadFile(f.File("stage.svg")), ThePicture());
                      EXPECT_EQ(ReadFile(f.File("other.svg")), ThePicture());
                      EXPECT_EQ(StatusOf(f.File("stage.svg")).st_nlink, 2U);
                  }},
        TargetRow{"SymbolicLinkIsFollowed",
                  [](const Folder& f) {
                      f.Write("stage.svg", kOld);
                      ::symlink("stage.svg", f.File("link.svg").c_str());
                      return f.File("link.svg");
                  },
                  0, "",
                  [](const Folder& f) {
                      EXPECT_TRUE(S_ISLNK(StatusOf(f.File("link.svg")).st_mode));
                      EXPECT_EQ(ReadFile(f.File("stage.svg")), ThePicture());
                      EXPECT_EQ(f.Names(), (std::vector<std::string>{"link.svg", "stage.svg"}));
                  }},
        TargetRow{"DanglingLinkMakesItsFile",
                  [](const Folder& f) {
                      ::symlink("stage.svg", f.File("link.svg").c_str());
                      return f.File("link.svg");
                  },
                  0, "",
                  [](const Folder& f) {
                      EXPECT_TRUE(S_ISLNK(StatusOf(f.File("link.svg")).st_mode));
                      EXPECT_EQ(ReadFile(f.File("stage.svg")), ThePicture());
                  }},
        TargetRow{"NameOfTheLongestLength",
                  [](const Folder& f) { return f.File(std::string(251, 'n') + ".svg"); }, 0, "",
                  [](const Folder& f) {
                      EXPECT_EQ(f.Names(),
                                std::vector<std::string>{std::string(251, 'n') + ".svg"});
                  },
                  false},
        TargetRow{
            "Folder",
            [](const Folder& f) {
                std::filesystem::create_directory(f.File("stage.svg"));
                return f.File("stage.svg");
            },
            1, "harmcalc-cli: FILE: Is a directory\n",
            [](const Folder& f) { EXPECT_EQ(f.Names(), std::vector<std::string>{"stage.svg"}); },
            false},
        TargetRow{"FolderWithItsSlash",
                  [](const Folder& f) {
                      std::filesystem::create_directory(f.File("sub"));
                      f.Write("sub/kept.svg", kOld);
                      return f.File("sub") + "/";
                  },
                  1, "harmcalc-cli: FILE: Is a directory\n",
                  [](const Folder& f) {
                      EXPECT_EQ(ReadFile(f.File("sub/kept.svg")), kOld);
                      EXPECT_EQ(f.Names(), std::vector<std::string>{"sub"});
                  },
                  false},
        TargetRow{"MissingFolderWithItsSlash", [](const Folder& f) { return f.File("sub/"); }, 1,
                  "harmcalc-cli: FILE: Is a directory\n",
                  [](const Folder& f) { EXPECT_TRUE(f.Names().empty()); }, false},
        TargetRow{"NullDevice", [](const Folder& f) { return PrivateDevice(f, "null", 3); }, 0, "",
                  [](const Folder& f) {
                      const std::string path =
                          std::filesystem::exists(f.File("null")) ? f.File("null") : "/dev/null";
                      EXPECT_TRUE(S_ISCHR(StatusOf(path).st_mode));
                  }},
        TargetRow{"FullDevice", [](const Folder& f) { return PrivateDevice(f, "full", 7); }, 1,
                  "harmcalc-cli: FILE: No space left on device\n",
                  [](const Folder& f) {
                      const std::string path =
                          std::filesystem::exists(f.File("full")) ? f.File("full") : "/dev/full";
                      EXPECT_TRUE(S_ISCHR(StatusOf(path).st_mode));
                  }}),
    harmcalc::testing_support::ByName());

// A file the user may not write is refused as the shell's > refuses it (root may write it, and
// then it keeps its mode).
TEST(CliPlot, ReadOnlyFileAsTheShellTreatsIt) {
    if (!Posix())
        GTEST_SKIP() << "POSIX modes";
    const Folder folder;
    folder.Write("stage.svg", kOld);
    folder.Write("shell.svg", kOld);
    ::chmod(folder.File("stage.svg").c_str(), 0444);
    ::chmod(folder.File("shell.svg").c_str(), 0444);
    const std::string shell = "sh -c ': > " + Quoted(folder.File("shell.svg")) + "' 2>/dev/null";
    const bool shell_writes = ExitStatus(std::system(shell.c_str())) == 0;
    const ProcessRun run = RunCli("--plot " + Quoted(folder.File("stage.svg")) + kCase);
    if (shell_writes) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFile(folder.File("stage.svg")), ThePicture());
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "harmcalc-cli: " + folder.File("stage.svg") + ": Permission denied\n");
        EXPECT_EQ(ReadFile(folder.File("stage.svg")), kOld);
    }
    EXPECT_EQ(StatusOf(folder.File("stage.svg")).st_mode & 07777, 0444U);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"shell.svg", "stage.svg"}));
}

// A FIFO with its reader waiting: the reader gets the picture, and the FIFO stays.
TEST(CliPlot, FifoIsWrittenInPlace) {
    if (!Posix())
        GTEST_SKIP() << "POSIX FIFOs";
    const Folder folder;
    const std::string fifo = folder.File("picture.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened first, so that the companion's open finds its reader; the pipe holds the picture.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const ProcessRun run = RunCli("--plot " + Quoted(fifo) + kCase);
    std::string got;
    char buffer[4096];
    for (ssize_t count = 0; (count = ::read(reader, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(count));
    ::close(reader);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(got, ThePicture());
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
}

// /dev/stdout is the results' own stream: the picture comes first in it, then the results. A
// link of the folder's own, made as the system's is, so that a companion that replaced it would
// replace only the copy.
TEST(CliPlot, StandardOutputByNameTakesThePictureThenTheResults) {
    if (!Posix())
        GTEST_SKIP() << "POSIX devices";
    const Folder folder;
    ASSERT_EQ(::symlink("/proc/self/fd/1", folder.File("stdout").c_str()), 0);
    const ProcessRun run = RunCli("--plot " + Quoted(folder.File("stdout")) + kCase);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ThePicture() + Results("2.62", "0.35", "0.52", "2.7"));
    EXPECT_TRUE(S_ISLNK(StatusOf(folder.File("stdout")).st_mode));
}

bool CanLoadFaults() {
    return Posix() && !AddressSanitizerBuild();
}

struct SignalRow {
    std::string name;
    int signal_number;
    bool unnamed_files;  // the file system has O_TMPFILE
};

class SignalsMidWrite : public ::testing::TestWithParam<SignalRow> {};

// The write of the picture is held; the signal ends the companion there. The old picture stays
// and nothing else is left in its folder.
TEST_P(SignalsMidWrite, LeaveNoTemporaryFile) {
    if (!CanLoadFaults())
        GTEST_SKIP() << "no interposed functions under Wine or AddressSanitizer";
    const auto& row = GetParam();
    const Folder folder;
    folder.Write("stage.svg", kOld);
    // Beside the folder, so that it does not count among the names in it.
    const std::string held = std::filesystem::path(folder.File("")).parent_path().string() +
                             "-held-" + std::to_string(row.signal_number);
    std::filesystem::remove(held);
    const std::string command =
        "LD_PRELOAD=" + Quoted(FileFaultsLibrary()) + " HARMCALC_TEST_HOLD_WRITES=" + Quoted(held) +
        (row.unnamed_files ? "" : " HARMCALC_TEST_NO_UNNAMED_FILES=1") + " LC_ALL=C exec " +
        Quoted(CliPath()) + " --plot " + Quoted(folder.File("stage.svg")) + kCase +
        " >/dev/null 2>/dev/null";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Bounded only so that a broken companion cannot hang the suite.
    for (int waited = 0; waited < 30000 && !std::filesystem::exists(held); waited += 5)
        ::usleep(5000);
    ASSERT_TRUE(std::filesystem::exists(held));
    ::kill(pid, row.signal_number);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    std::filesystem::remove(held);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == row.signal_number) << raw;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"stage.svg"});
    EXPECT_EQ(ReadFile(folder.File("stage.svg")), kOld);
}

INSTANTIATE_TEST_SUITE_P(CliPlot, SignalsMidWrite,
                         ::testing::Values(SignalRow{"Terminate", SIGTERM, true},
                                           SignalRow{"Interrupt", SIGINT, true},
                                           SignalRow{"HangUp", SIGHUP, true},
                                           SignalRow{"Kill", SIGKILL, true},
                                           SignalRow{"TerminateNamed", SIGTERM, false},
                                           SignalRow{"InterruptNamed", SIGINT, false},
                                           SignalRow{"HangUpNamed", SIGHUP, false}),
                         harmcalc::testing_support::ByName());

struct CloseRow {
    std::string name;
    std::string extra;  // more of the environment
};

class FailedClose : public ::testing::TestWithParam<CloseRow> {};

// A close that fails (a quota, a network file system) is a failed write: the old picture stays.
TEST_P(FailedClose, OfThePictureKeepsTheOldOne) {
    if (!CanLoadFaults())
        GTEST_SKIP() << "no interposed functions under Wine or AddressSanitizer";
    const Folder folder;
    folder.Write("stage.svg", kOld);
    const ProcessRun run =
        RunWith({"--plot " + Quoted(folder.File("stage.svg")) + kCase, "", "C", "", "",
                 "LD_PRELOAD=" + Quoted(FileFaultsLibrary()) + " HARMCALC_TEST_FAIL_CLOSE=files " +
                     GetParam().extra});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "harmcalc-cli: " + folder.File("stage.svg") + ": Input/output error\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(folder.File("stage.svg")), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"stage.svg"});
}

INSTANTIATE_TEST_SUITE_P(CliPlot, FailedClose,
                         ::testing::Values(CloseRow{"Unnamed", ""},
                                           CloseRow{"Named", "HARMCALC_TEST_NO_UNNAMED_FILES=1 "}),
                         harmcalc::testing_support::ByName());

// Standard output is closed at the end and its failure is a write error, as coreutils' are.
TEST(CliOutput, FailedCloseOfStandardOutputIsAWriteError) {
    if (!CanLoadFaults())
        GTEST_SKIP() << "no interposed functions under Wine or AddressSanitizer";
    for (const std::string& args : {std::string("se 100 75 50 27 5"), std::string("--version")}) {
        const ProcessRun run = RunWith(
            {args, "", "C", "", "",
             "LD_PRELOAD=" + Quoted(FileFaultsLibrary()) + " HARMCALC_TEST_FAIL_CLOSE=stdout "});
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_EQ(run.err, "harmcalc-cli: write error: Input/output error\n") << args;
    }
}

// Windows' null device is written in place too, not refused nor replaced.
TEST(CliPlot, WindowsNullDevice) {
    if (!WindowsTarget())
        GTEST_SKIP() << "a Windows device name";
    const ProcessRun run = RunCli("--plot NUL" + kCase);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Results("2.62", "0.35", "0.52", "2.7"));
}

struct LocaleRow {
    std::string name;
    std::string locale;
};

class CyrillicNames : public ::testing::TestWithParam<LocaleRow> {};

// Names outside the ANSI code page, under English and Russian settings: read, written and named
// in messages as they were typed (on Windows through the wide command line and wide calls).
TEST_P(CyrillicNames, AreReadWrittenAndNamedWhole) {
    const std::string& locale = GetParam().locale;
    const Folder folder;
    folder.Write("Кг.tsv", "se\t100\t75\t50\t27\t5\n");
    const ProcessRun batch = RunCli("--batch " + Quoted(folder.File("Кг.tsv")), "", locale);
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, locale == "C" ? "2.62\t0.35\t0.52\t2.7\n" : "2,62\t0,35\t0,52\t2,7\n");

    const ProcessRun missing = RunCli("--batch " + Quoted(folder.File("Нет.tsv")), "", locale);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "harmcalc-cli: " + folder.File("Нет.tsv") + ": No such file or directory\n");

    const ProcessRun plot = RunCli("--plot " + Quoted(folder.File("Кг.svg")) + kCase, "", locale);
    EXPECT_EQ(plot.status, 0) << plot.err;
    EXPECT_EQ(ReadFile(folder.File("Кг.svg")), RunCli("--plot -" + kCase, "", locale).out);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Кг.svg", "Кг.tsv"}));

    const ProcessRun no_folder =
        RunCli("--plot " + Quoted(folder.File("Нет/Кг.svg")) + kCase, "", locale);
    EXPECT_EQ(no_folder.status, 1);
    EXPECT_EQ(no_folder.err,
              "harmcalc-cli: " + folder.File("Нет/Кг.svg") + ": No such file or directory\n");

    // The designer's family of curves, by name as from standard input.
    const std::string curves =
        "Ua;0;-1;-2;-3\n0;0;0;0;0\n100;2;1;0,3;0\n200;5;3,5;2;1\n"
        "300;9;7;5;3\n400;14;11;8,5;6\n";
    folder.Write("Кривые.csv", curves);
    const std::string stage = " --supply 300 --load 47k --bias -1.5 --drive 1";
    const ProcessRun named =
        RunCli("design --curves " + Quoted(folder.File("Кривые.csv")) + stage, "", locale);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, RunCli("design --curves -" + stage, curves, locale).out);
    const ProcessRun no_curves =
        RunCli("design --curves " + Quoted(folder.File("Нет.csv")) + stage, "", locale);
    EXPECT_EQ(no_curves.status, 1);
    EXPECT_EQ(no_curves.err,
              "harmcalc-cli: " + folder.File("Нет.csv") + ": No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(CliNames, CyrillicNames,
                         ::testing::Values(LocaleRow{"English", "C"},
                                           LocaleRow{"Russian", "ru_RU.UTF-8"}),
                         harmcalc::testing_support::ByName());

}  // namespace
