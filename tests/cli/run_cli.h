#pragma once
// The command-line companion run as a user's script runs it: a real process through the shell,
// its standard input, output, error and exit status. The shell is given redirections that a
// POSIX sh and cmd.exe both understand, except where a test needs a POSIX device.

#include <filesystem>
#include <string>
#include <vector>

namespace harmcalc::cli_testing {

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path);

// A folder of this test process's own under the system's temporary folder; the caller removes it.
std::filesystem::path ScratchDirectory();

// A folder for the files a test names, apart from the one each run of the companion clears:
// made empty under the system's temporary folder as prefix-PID, removed with what is in it.
class TestFolder {
  public:
    explicit TestFolder(const std::string& prefix);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    [[nodiscard]] std::string File(const std::string& name) const;
    void Write(const std::string& name, const std::string& text) const;
    // Every name in the folder, sorted, so that a leftover temporary file shows.
    [[nodiscard]] std::vector<std::string> Names() const;

  private:
    std::filesystem::path path_;
};

// True when the companion under test is the Windows build, run under Wine through a script,
// whose system gives other reasons for the same failures.
bool WindowsTarget();

// The companion under test: HARMCALC_CLI may name another build of it; otherwise the Windows one
// (HARMCALC_CLI_WINDOWS) or the one built beside these tests.
std::string CliPath();

// True when the companion and these tests are built with AddressSanitizer, whose allocator
// reserves terabytes of address space and takes no library loaded before it: memory limits and
// interposed functions are left to the other builds.
bool AddressSanitizerBuild();

// The libraries the tests load into the companion (LD_PRELOAD): one records its writes to
// standard error (record_writes.cpp), one fails large allocations (fail_large_allocations.cpp).
std::string RecordWritesLibrary();
std::string FailLargeAllocationsLibrary();
// The third (file_faults.cpp) holds a file's write, refuses unnamed files or fails a close.
std::string FileFaultsLibrary();

// The exit status of a std::system call, or -1 when the command did not exit.
int ExitStatus(int raw);

struct Invocation {
    std::string args;  // already quoted for the shell
    std::string input;
    std::string locale = "C";
    std::string in_redirect;   // instead of the input file, e.g. "<&-"
    std::string out_redirect;  // instead of the output file, e.g. ">/dev/full"
    std::string prefix;        // shell text before the command, e.g. "ulimit -v 100000; "
};

// Runs the companion through the shell with the given arguments, standard input and locale.
ProcessRun RunWith(const Invocation& call);

ProcessRun RunCli(const std::string& args, const std::string& input = "",
                  const std::string& locale = "C");

// The single form's four lines, each result under its caption.
std::string Results(const std::string& h2, const std::string& h3, const std::string& h4,
                    const std::string& total);

inline const std::string kUsageLine = "Usage: harmcalc-cli ";
inline const std::string kUndefined =
    "harmcalc-cli: coefficients undefined: the fundamental's amplitude is zero\n";
inline const std::string kOutOfRange =
    "harmcalc-cli: coefficients undefined: values out of range\n";

}  // namespace harmcalc::cli_testing
