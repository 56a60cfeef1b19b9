#include "tests/cli/run_cli.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace harmcalc::cli_testing {

namespace {

const char* WindowsBuild() {
    const char* windows = std::getenv("HARMCALC_CLI_WINDOWS");
    return windows != nullptr && *windows != '\0' ? windows : nullptr;
}

}  // namespace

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

TestFolder::TestFolder(const std::string& prefix)
    : path_(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TestFolder::File(const std::string& name) const {
    return (path_ / name).string();
}

void TestFolder::Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
}

std::vector<std::string> TestFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool WindowsTarget() {
    return WindowsBuild() != nullptr;
}

std::string CliPath() {
    const char* other = std::getenv("HARMCALC_CLI");
    if (other != nullptr && *other != '\0')
        return other;
    return WindowsTarget() ? WindowsBuild() : HARMCALC_CLI_PATH;
}

bool AddressSanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::string RecordWritesLibrary() {
    return HARMCALC_CLI_RECORD_WRITES;
}

std::string FailLargeAllocationsLibrary() {
    return HARMCALC_CLI_FAIL_LARGE_ALLOCATIONS;
}

std::string FileFaultsLibrary() {
    return HARMCALC_CLI_FILE_FAULTS;
}

int ExitStatus(int raw) {
#ifdef _WIN32
    return raw;
#else
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

ProcessRun RunWith(const Invocation& call) {
    const auto dir = ScratchDirectory();
    const auto in = dir / "in", out = dir / "out", err = dir / "err";
    std::ofstream(in, std::ios::binary) << call.input;
    const std::string in_part =
        call.in_redirect.empty() ? "<'" + in.string() + "'" : call.in_redirect;
    const std::string out_part =
        call.out_redirect.empty() ? ">'" + out.string() + "'" : call.out_redirect;
    // Standard error first, so that a pipe after the output still leaves it to the companion.
    const std::string command = call.prefix + "LC_ALL=" + call.locale + " '" + CliPath() + "' " +
                                call.args + " " + in_part + " 2>'" + err.string() + "' " + out_part;
    ProcessRun run;
    run.status = ExitStatus(std::system(command.c_str()));
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::filesystem::remove_all(dir);
    return run;
}

ProcessRun RunCli(const std::string& args, const std::string& input, const std::string& locale) {
    return RunWith({args, input, locale, "", "", ""});
}

std::string Results(const std::string& h2, const std::string& h3, const std::string& h4,
                    const std::string& total) {
    return "Кг2 (%)\t" + h2 + "\nКг3 (%)\t" + h3 + "\nКг4 (%)\t" + h4 + "\nКг (%)\t" + total + "\n";
}

}  // namespace harmcalc::cli_testing
