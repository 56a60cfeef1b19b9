// The batch when any one of its allocations fails: every allocation it makes is failed in turn,
// and each time the batch must answer every line but the one that needed the memory, which gets
// error and a reason, and must never let the failure out after its first answer.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/io.h"

namespace {

// The allocation to fail, counted from when it is set; -1 fails none.
long allocations_to_failure = -1;
bool failed_one = false;

void* Allocate(std::size_t size) {
    if (allocations_to_failure >= 0 && allocations_to_failure-- == 0) {
        failed_one = true;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

}  // namespace

// Every form, so that the sanitizers see malloc and free pair up.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

struct BatchRun {
    int status = -1;
    bool escaped = false;  // the failure came out of RunBatch
    std::string out;
    std::string err;
};

// One batch with standard output and error in files; failing the given allocation.
BatchRun RunFailing(const std::filesystem::path& dir, const std::string& input_path, bool json,
                    long failing) {
    const auto out_path = dir / "out";
    const auto err_path = dir / "err";
    const int saved_out = dup(1);
    const int saved_err = dup(2);
    const int out_file = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_file = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out_file, 1);
    dup2(err_file, 2);
    close(out_file);
    close(err_file);

    BatchRun run;
    {
        harmcalc::cli::Output out(false);
        const std::array<std::string_view, 1> files = {input_path};
        failed_one = false;
        allocations_to_failure = failing;
        try {
            // A line at a time: which allocation is the n-th must not depend on threads.
            run.status =
                harmcalc::cli::RunBatch(files, {json, false, 1, false, std::nullopt}, {}, out, ".");
        } catch (const std::bad_alloc&) {
            run.escaped = true;
        }
        allocations_to_failure = -1;
        out.Flush();
    }
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    run.out = ReadAll(out_path);
    run.err = ReadAll(err_path);
    return run;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

class FailedAllocations : public ::testing::TestWithParam<bool> {};

TEST_P(FailedAllocations, CostAtMostTheirLine) {
    const bool json = GetParam();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("harmcalc-cli-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string input = (dir / "cases.tsv").string();
    std::ofstream(input, std::ios::binary) << "se\t100\t75\t50\t27\t5\n"
                                              "xx\t1\n"
                                              "# a comment\n"
                                              "se\t"
                                           << std::string(200000, ' ')
                                           << "100\t75\t50\t27\t5\n"
                                              "pp\t120\t75\t40\t11\n"
                                              "pp\t120\t75\t40\t3\n";

    const BatchRun whole = RunFailing(dir, input, json, -1);
    ASSERT_EQ(whole.status, 1);
    const auto whole_out = Lines(whole.out);
    const auto whole_err = Lines(whole.err);

    long failing = 0;
    for (;; ++failing) {
        const BatchRun run = RunFailing(dir, input, json, failing);
        if (!failed_one) {
            EXPECT_EQ(run.out, whole.out);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(failing) + "\n" + run.out + run.err);
        if (run.escaped) {
            // Only before the first answer, when nothing is lost.
            EXPECT_EQ(run.out, "");
            continue;
        }
        EXPECT_EQ(run.status, 1);
        const auto out = Lines(run.out);
        const auto err = Lines(run.err);
        int memory_messages = 0;
        for (const std::string& line : err) {
            if (EndsWith(line, "out of memory") ||
                EndsWith(line, "line too long to hold in memory")) {
                ++memory_messages;
            } else {
                EXPECT_NE(std::find(whole_err.begin(), whole_err.end(), line), whole_err.end())
                    << line;
            }
        }
        EXPECT_EQ(memory_messages, 1);
        if (out.empty() && run.err == "harmcalc-cli: out of memory\n")
            continue;  // the input could not be opened
        ASSERT_EQ(out.size(), whole_out.size());
        int changed = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i] == whole_out[i])
                continue;
            ++changed;
            EXPECT_TRUE(json ? out[i].find("\"status\":\"error\"") != std::string::npos
                             : out[i] == "error")
                << out[i];
        }
        EXPECT_LE(changed, 1);
    }
    std::filesystem::remove_all(dir);
    // The sweep reached the lines: malformed ones and the long one need memory.
    EXPECT_GT(failing, 5);
}

INSTANTIATE_TEST_SUITE_P(CliBatch, FailedAllocations, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return row.param ? std::string("Json") : std::string("Text");
                         });

}  // namespace
