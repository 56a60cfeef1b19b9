#include "cli/batch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "calc/pass.h"
#include "cli/case.h"
#include "cli/exit_status.h"
#include "cli/json_writer.h"
#include "cli/stage.h"
#include "cli/text.h"
#include "plot/stage_picture.h"

namespace harmcalc::cli {

namespace {

constexpr std::string_view kStandardInputName = "<stdin>";
constexpr std::string_view kLineTooLong = "line too long to hold in memory";
constexpr std::string_view kOutOfMemory = "out of memory";

// A block's answers, gathered in memory by a worker and written out in the input's order; the
// same calls as Output's. Room reserved and not committed is given back by the next append.
class TextSink {
  public:
    char* Reserve(std::size_t size) {
        Release();
        mark_ = text.size();
        text.resize(mark_ + size);
        reserved_ = true;
        return text.data() + mark_;
    }
    void Commit(const char* end) {
        text.resize(static_cast<std::size_t>(end - text.data()));
        reserved_ = false;
    }
    void Append(std::string_view more) {
        Release();
        text.append(more);
    }
    void Release() {
        if (reserved_)
            text.resize(mark_);
        reserved_ = false;
    }
    // Failures are the writing thread's to see.
    [[nodiscard]] static bool Failed() { return false; }

    std::string text;

  private:
    std::size_t mark_ = 0;
    bool reserved_ = false;
};

JsonWriter MakeJsonWriter(Output& out) {
    return JsonWriter(out);
}
JsonWriter MakeJsonWriter(TextSink& sink) {
    return JsonWriter(sink.text);
}

// The answers of a batch's cases: a line of text each, or a JSON object each.
template <class Sink>
class AnswerWriter {
  public:
    AnswerWriter(Sink& out, std::string_view decimal_separator, bool json)
        : out_(out),
          json_(json),
          separator_(decimal_separator),
          room_(json ? PassTextRoom(separator_.size()) : 0, '\0'),
          json_writer_(MakeJsonWriter(out)) {}

    // The four texts joined by tabs, undefined or out-of-range; or the case's object.
    void WriteCase(Kind kind, const Ordinates& ordinates) {
        if (json_) {
            WriteJsonCase(kind, ordinates);
            return;
        }
        WriteTextCase(ordinates);
    }

    // A malformed line: error; or an object with its message.
    void WriteError(std::optional<Kind> kind, std::string_view message) {
        if (json_) {
            json_writer_.WriteError(kind, message);
            return;
        }
        out_.Append("error\n");
    }

    [[nodiscard]] bool json() const { return json_; }

  private:
    [[gnu::noinline]] void WriteJsonCase(Kind kind, const Ordinates& ordinates) {
        json_writer_.WriteCase(kind, ordinates, WritePass(ordinates, separator_, room_.data()));
    }

    // Every line of a batch comes here: the pass is compiled into it whole, so that what a line
    // does not use of the report is never stored, and only the rare texts stay calls.
    [[gnu::flatten]] void WriteTextCase(const Ordinates& ordinates) {
        // Straight into the output buffer: nothing is allocated for a line.
        char* const room = out_.Reserve(PassTextRoom(separator_.size()));
        const PassReport pass = WritePass(ordinates, separator_, room);
        if (pass.status != PassStatus::Shown) {
            out_.Append(StatusWord(pass.status));
            out_.Append("\n");
            return;
        }
        pass.end[-1] = '\n';
        out_.Commit(pass.end);
    }

    Sink& out_;
    bool json_;
    std::string separator_;
    std::string room_;  // the texts of a JSON object's pass
    JsonWriter json_writer_;
};

// A line number as text, in digits of the caller's.
std::string_view NumberText(std::uint64_t number, std::array<char, 24>& digits) {
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    return {digits.data(), static_cast<std::size_t>(end - digits.data())};
}

// A case of a batch with --drive or --plot: its picture written to the folder, then its drive
// table or its answer line; a case without an analysis gets its answer line alone, as in a plain
// batch. False when the picture could not be written (the reason is on standard error).
bool AnswerStageCase(Kind kind, const Ordinates& ordinates, const StageCase& typed,
                     std::uint64_t number, const BatchOptions& options,
                     std::string_view decimal_separator, AnswerWriter<Output>& writer,
                     Output& out) {
    // The whole report only for a picture; the analysis alone otherwise.
    const StageReport report = [&] {
        if (options.plot_folder)
            return ReportStage(typed, decimal_separator);
        StageReport analysis_only;
        analysis_only.analysis = AnalyzeStage(ordinates);
        return analysis_only;
    }();
    const StageAnalysis& analysis = report.analysis;
    if (analysis.status != PassStatus::Shown) {
        writer.WriteCase(kind, ordinates);
        return true;
    }
    bool written = true;
    if (options.plot_folder) {
        std::array<char, 24> digits{};
        std::string path = *options.plot_folder;
        if (!path.empty() && path.back() != '/')
            path += '/';
        path.append(NumberText(number, digits));
        path += ".svg";
        std::string svg;
        (void)plot::AppendStagePicture(svg, report);
        if (const int error = WriteFileWhole(path, svg); error != 0) {
            std::string message;
            AppendTerminalEscaped(message, path);
            Diagnose({message, ": ", Reason(error)});
            written = false;
        }
    }
    if (options.drive) {
        WriteDriveCurve(analysis, kind == Kind::PushPull, options.json, out, decimal_separator);
    } else {
        writer.WriteCase(kind, ordinates);
    }
    return written;
}

// One line's answer; diagnose(reason) is called for a line that is an error, answer_case for
// a well-formed case. A line that memory cannot hold or answer is an error like a malformed one.
template <class Sink, class Diagnose, class Case>
void AnswerLine(InputLine read, bool strict, AnswerWriter<Sink>& writer, Sink& out,
                Diagnose&& diagnose, Case&& answer_case) {
    std::string_view line = read.text;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (!read.held) {
        writer.WriteError(std::nullopt, kLineTooLong);
        diagnose(kLineTooLong);
    } else if (line.empty() || line.front() == '#') {
        // Blank and comment lines keep the output in step with the input, line for line.
        if (!writer.json()) {
            out.Append(read.text);
            out.Append("\n");
        }
    } else if (const std::optional<StageCase> plain = ReadPlainCase(line)) {
        const Kind kind = plain->push_pull ? Kind::PushPull : Kind::SingleEnded;
        try {
            answer_case(kind, CaseOrdinates(*plain), *plain);
        } catch (const std::bad_alloc&) {
            writer.WriteError(kind, kOutOfMemory);
            diagnose(kOutOfMemory);
        }
    } else {
        const CaseFields fields = SplitLine(line);
        try {
            const ParsedCase parsed =
                ParseCase(fields.kind, fields.Values(), fields.value_count, strict);
            if (parsed.ordinates) {
                answer_case(*parsed.kind, *parsed.ordinates, parsed.typed);
            } else {
                writer.WriteError(parsed.kind, parsed.error);
                diagnose(parsed.error);
            }
        } catch (const std::bad_alloc&) {
            writer.WriteError(KindOf(fields.kind), kOutOfMemory);
            diagnose(kOutOfMemory);
        }
    }
}

// The same with each case answered by the writer.
template <class Sink, class Diagnose>
void AnswerLine(InputLine read, bool strict, AnswerWriter<Sink>& writer, Sink& out,
                Diagnose&& diagnose) {
    AnswerLine(read, strict, writer, out, diagnose,
               [&](Kind kind, const Ordinates& ordinates, const StageCase&) {
                   writer.WriteCase(kind, ordinates);
               });
}

void DiagnoseLine(std::string_view name, std::uint64_t number, std::string_view reason) {
    std::array<char, 24> digits{};
    Diagnose({name, ":", NumberText(number, digits), ": ", reason});
}

// A block's diagnostics, the same lines as DiagnoseLine writes, in few writes; a line at a time
// once memory runs out.
void DiagnoseLines(std::string_view name,
                   const std::vector<std::pair<std::uint64_t, std::string>>& lines) {
    DiagnosticLines gathered;
    std::size_t said = 0;
    try {
        for (; said < lines.size(); ++said) {
            std::array<char, 24> digits{};
            const auto& [number, reason] = lines[said];
            gathered.Add({name, ":", NumberText(number, digits), ": ", reason});
        }
    } catch (const std::bad_alloc&) {
        gathered.Flush();
        for (; said < lines.size(); ++said)
            DiagnoseLine(name, lines[said].first, lines[said].second);
    }
}

// One input's lines through the writer, a line at a time; false when any line was malformed or
// reading failed. The lines after an error are still read.
bool RunInput(InputFile& input, std::string_view name, const BatchOptions& options,
              std::string_view separator, AnswerWriter<Output>& writer, Output& out) {
    bool ok = true;
    LineReader reader(input, out);
    std::uint64_t number = 0;
    const bool stage = options.drive || options.plot_folder;
    while (const auto read = reader.Next()) {
        ++number;
        const auto diagnose = [&](std::string_view reason) {
            DiagnoseLine(name, number, reason);
            ok = false;
        };
        if (stage) {
            AnswerLine(*read, options.strict, writer, out, diagnose,
                       [&](Kind kind, const Ordinates& ordinates, const StageCase& typed) {
                           ok = AnswerStageCase(kind, ordinates, typed, number, options, separator,
                                                writer, out) &&
                                ok;
                       });
        } else {
            AnswerLine(*read, options.strict, writer, out, diagnose);
        }
        if (out.Failed())
            return ok;
    }
    if (reader.Error() != 0) {
        Diagnose({name, ": read error: ", Reason(reader.Error())});
        ok = false;
    }
    return ok;
}

// The lines of an input cut into blocks of about this many bytes, each answered whole by one
// worker: large enough that handing a block over costs nothing beside its lines. A JSON object
// is some sixteen times its line, so JSON blocks are smaller, for the same memory.
constexpr std::size_t kBlockBytes = std::size_t{256} * 1024;
constexpr std::size_t kJsonBlockBytes = kBlockBytes / 16;

// The line feeds in text. Sixteen counts of a byte each, for as many rounds as a byte holds,
// which the compiler keeps in one vector register: the reading thread counts every line of a
// threaded batch, and a count widened at each byte would take it a third of a worker's time.
std::uint32_t CountLineFeeds(std::string_view text) {
    constexpr std::size_t kLanes = 16;
    constexpr std::size_t kMostRounds = 255;
    std::uint32_t total = 0;
    while (text.size() >= kLanes) {
        const std::size_t rounds = std::min(text.size() / kLanes, kMostRounds);
        std::array<unsigned char, kLanes> lanes{};
        for (std::size_t round = 0; round < rounds; ++round) {
            for (std::size_t lane = 0; lane < kLanes; ++lane)
                lanes[lane] = static_cast<unsigned char>(
                    lanes[lane] + (text[round * kLanes + lane] == '\n' ? 1 : 0));
        }
        for (const unsigned char count : lanes)
            total += count;
        text.remove_prefix(rounds * kLanes);
    }
    for (const char c : text)
        total += c == '\n' ? 1 : 0;
    return total;
}

// Two cache lines, as the prefetchers of x86 fetch them in pairs.
constexpr std::size_t kApart = 128;

// Lines of one input, in order, and once a worker has been through them their answers. Each on
// cache lines of its own: a worker updates its block's answers at every line, and blocks made
// one after another would otherwise share lines between the workers answering them, which then
// pass those lines back and forth at every line.
struct alignas(kApart) Block {
    std::uint64_t first_number = 0;      // the number of the block's first line, less one
    std::string lines;                   // each line with its line feed
    std::vector<std::uint32_t> dropped;  // lines too long to hold, by index; empty in lines
    std::uint32_t count = 0;

    TextSink answers;
    std::vector<std::pair<std::uint64_t, std::string>> diagnostics;  // line number, reason
    bool ok = true;
    bool done = false;
    bool failed = false;  // memory ran out: the reading thread answers the lines itself

    void Clear(std::uint64_t first) {
        first_number = first;
        lines.clear();
        dropped.clear();
        count = 0;
        answers.text.clear();
        diagnostics.clear();
        ok = true;
        done = false;
        failed = false;
    }

    // Calls answer(line, number) for each line in order.
    template <class Answer>
    void ForEachLine(Answer&& answer) const {
        const char* next = lines.data();
        const char* const last = next + lines.size();
        auto dropped_line = dropped.begin();
        for (std::uint32_t index = 0; next != last; ++index) {
            const auto* const feed = static_cast<const char*>(
                std::memchr(next, '\n', static_cast<std::size_t>(last - next)));
            InputLine line{{next, static_cast<std::size_t>(feed - next)}, true};
            if (dropped_line != dropped.end() && *dropped_line == index) {
                line.held = false;
                ++dropped_line;
            }
            next = feed + 1;
            answer(line, first_number + index + 1);
        }
    }
};

// Worker threads that answer blocks in any order; the blocks come back in the order they went
// in. At most a few blocks a thread are in flight, so memory stays a few blocks a thread.
class BlockPipeline {
  public:
    BlockPipeline(unsigned threads, BatchOptions options, std::string_view decimal_separator)
        : options_(options), separator_(decimal_separator) {
        // Reserved here, so that handing blocks over never needs memory.
        queue_.reserve(2 * std::size_t{threads} + 1);
        in_flight_.reserve(2 * std::size_t{threads} + 1);
        try {
            for (unsigned i = 0; i < threads; ++i)
                threads_.emplace_back([this] { Work(); });
        } catch (...) {
            Stop();
            throw;
        }
    }
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;
    ~BlockPipeline() { Stop(); }

    // Blocks in flight, and how many may be: there is room for each.
    [[nodiscard]] std::size_t InFlight() const { return in_flight_.size(); }
    [[nodiscard]] std::size_t Limit() const { return in_flight_.capacity() - 1; }

    // Never needs memory: there is room for every block in flight.
    void Submit(std::unique_ptr<Block> block) {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(block.get());
        }
        in_flight_.push_back(std::move(block));
        work_.notify_one();
    }

    // The oldest block in flight once it is answered; none when nothing is in flight.
    std::unique_ptr<Block> WaitOldest() {
        if (in_flight_.empty())
            return nullptr;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return in_flight_.front()->done; });
        lock.unlock();
        std::unique_ptr<Block> block = std::move(in_flight_.front());
        in_flight_.erase(in_flight_.begin());
        return block;
    }

  private:
    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
    }

    void Work() {
        for (;;) {
            Block* block = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                block = queue_.front();
                queue_.erase(queue_.begin());
            }
            Answer(*block);
            {
                const std::lock_guard lock(mutex_);
                block->done = true;
            }
            done_.notify_all();
        }
    }

    void Answer(Block& block) const {
        try {
            AnswerWriter<TextSink> writer(block.answers, separator_, options_.json);
            block.answers.text.reserve(block.lines.size() + block.lines.size() / 2);
            block.ForEachLine([&](InputLine line, std::uint64_t number) {
                AnswerLine(line, options_.strict, writer, block.answers,
                           [&](std::string_view reason) {
                               block.diagnostics.emplace_back(number, reason);
                               block.ok = false;
                           });
            });
            block.answers.Release();
        } catch (const std::bad_alloc&) {
            block.answers.text.clear();
            block.diagnostics.clear();
            block.failed = true;
        }
    }

    BatchOptions options_;
    std::string separator_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<Block*> queue_;  // submitted, not yet taken by a worker
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    // Touched by the reading thread only.
    std::vector<std::unique_ptr<Block>> in_flight_;
};

// An input read for the pipeline: before any read that might wait, every line read so far is
// answered and written, so that a program that waits for the answers before it writes more
// gets each of them at once.
class AnsweringSource final : public ByteSource {
  public:
    AnsweringSource(InputFile& input, const Output& out, std::function<void()> answer_all)
        : input_(input), out_(out), answer_all_(std::move(answer_all)) {}
    [[nodiscard]] long Read(char* data, std::size_t size) override {
        if (input_.MayWait()) {
            answer_all_();
            // The answers can no longer reach anyone: the input ends here.
            if (out_.Failed())
                return 0;
        }
        return input_.Read(data, size);
    }
    [[nodiscard]] bool MayWait() const override { return input_.MayWait(); }
    [[nodiscard]] int Error() const override { return input_.Error(); }

  private:
    InputFile& input_;
    const Output& out_;
    std::function<void()> answer_all_;
};

// The blocks of one input: made as needed and kept for the next, never more than can be in
// flight and two more, so that giving one back never needs memory.
class BlockStore {
  public:
    BlockStore(unsigned jobs, bool json)
        : bytes_(json ? kJsonBlockBytes : kBlockBytes), limit_(2 * std::size_t{jobs}) {
        spare_.reserve(limit_ + 2);
    }
    [[nodiscard]] std::size_t BlockBytes() const { return bytes_; }

    std::unique_ptr<Block> Take(std::uint64_t first_number) {
        std::unique_ptr<Block> block;
        if (spare_.empty()) {
            block = std::make_unique<Block>();
            block->lines.reserve(bytes_ + bytes_ / 4);
        } else {
            block = std::move(spare_.back());
            spare_.pop_back();
        }
        block->Clear(first_number);
        return block;
    }
    void GiveBack(std::unique_ptr<Block> block) {
        if (spare_.size() < spare_.capacity())
            spare_.push_back(std::move(block));
    }

  private:
    std::size_t bytes_;
    std::size_t limit_;
    std::vector<std::unique_ptr<Block>> spare_;
};

// One input's lines through the workers, a block at a time, the answers and the diagnostics
// written in the input's order as RunInput writes them. The threads start only once a second
// block is needed: a short input, or one that arrives a line at a time, is answered here, as are
// lines for which memory holds no block and blocks whose answers memory could not hold, so that
// a failed allocation still costs at most its line.
bool RunInputOnThreads(InputFile& input, std::string_view name, BatchOptions options, unsigned jobs,
                       const std::function<BlockPipeline*()>& pipeline_for,
                       AnswerWriter<Output>& writer, Output& out) {
    bool ok = true;
    std::uint64_t number = 0;
    const auto answer_here = [&](InputLine line, std::uint64_t line_number) {
        AnswerLine(line, options.strict, writer, out, [&](std::string_view reason) {
            DiagnoseLine(name, line_number, reason);
            ok = false;
        });
    };
    BlockStore store(jobs, options.json);
    BlockPipeline* pipeline = nullptr;
    std::unique_ptr<Block> block;
    const auto write_oldest = [&] {
        std::unique_ptr<Block> done = pipeline != nullptr ? pipeline->WaitOldest() : nullptr;
        if (!done)
            return false;
        if (done->failed) {
            done->ForEachLine(answer_here);
        } else {
            // Through the output's buffer a piece at a time, so that each write is one a line
            // at a time would make: a pipe whose reader has gone then fails the same way.
            constexpr std::size_t kPiece = 2048;
            for (std::string_view rest = done->answers.text; !rest.empty() && !out.Failed();) {
                const std::string_view piece = rest.substr(0, kPiece);
                out.Append(piece);
                rest.remove_prefix(piece.size());
            }
            DiagnoseLines(name, done->diagnostics);
            ok = ok && done->ok;
        }
        store.GiveBack(std::move(done));
        return true;
    };
    // here: nothing else is in flight and no more lines are at hand, so that a worker would only
    // be waited for.
    const auto submit = [&](bool here) {
        if (!block || block->count == 0)
            return;
        if (!here && pipeline == nullptr)
            pipeline = pipeline_for();
        if (here || pipeline == nullptr) {
            block->ForEachLine(answer_here);
            store.GiveBack(std::move(block));
            return;
        }
        pipeline->Submit(std::move(block));
        while (pipeline->InFlight() >= pipeline->Limit())
            write_oldest();
    };
    const auto answer_all = [&] {
        submit(pipeline == nullptr || pipeline->InFlight() == 0);
        while (write_oldest()) {
        }
        out.WritePending();
    };
    AnsweringSource source(input, out, answer_all);
    LineReader reader(source, out);
    while (const auto read = reader.Next()) {
        ++number;
        std::size_t size_before = 0;
        try {
            if (!block)
                block = store.Take(number - 1);
            size_before = block->lines.size();
            if (!read->held)
                block->dropped.push_back(block->count);
            block->lines.append(read->text);
            block->lines.push_back('\n');
        } catch (const std::bad_alloc&) {
            // No room for the line in a block: what is gathered goes first, then the line is
            // answered here.
            if (block) {
                block->lines.resize(size_before);
                if (!block->dropped.empty() && block->dropped.back() == block->count)
                    block->dropped.pop_back();
            }
            submit(false);
            while (write_oldest()) {
            }
            answer_here(*read, number);
            if (out.Failed())
                break;
            continue;
        }
        ++block->count;
        // The whole lines the reader holds beside it go in at once, into room the block has
        // already: the workers look for their line feeds, and this thread only counts them.
        const std::size_t room = std::min(store.BlockBytes(), block->lines.capacity());
        if (block->lines.size() < room) {
            const std::string_view more = reader.TakeWholeLines(room - block->lines.size());
            block->lines.append(more);
            const std::uint32_t count = CountLineFeeds(more);
            block->count += count;
            number += count;
        }
        if (block->lines.size() >= store.BlockBytes())
            submit(false);
        if (out.Failed())
            break;
    }
    answer_all();
    if (!out.Failed() && reader.Error() != 0) {
        Diagnose({name, ": read error: ", Reason(reader.Error())});
        ok = false;
    }
    return ok;
}

// Threads when the batch is not told: one a core, up to eight; a batch that may wait for its
// input answers it a line at a time, as it always has.
unsigned DefaultJobs() {
    constexpr unsigned kMostJobs = 8;
    return std::clamp(std::thread::hardware_concurrency(), 1U, kMostJobs);
}

}  // namespace

int RunBatch(std::span<const std::string_view> files, BatchOptions options,
             ClosedStandardDescriptors closed, Output& out, std::string decimal_separator) {
    AnswerWriter<Output> writer(out, decimal_separator, options.json);
    // Started when an input first needs it, and kept for the inputs after it.
    std::unique_ptr<BlockPipeline> pipeline;
    bool threads_failed = false;
    const std::function<BlockPipeline*()> pipeline_for = [&]() -> BlockPipeline* {
        if (!pipeline && !threads_failed) {
            const unsigned jobs = options.jobs != 0 ? options.jobs : DefaultJobs();
            try {
                pipeline = std::make_unique<BlockPipeline>(jobs, options, decimal_separator);
            } catch (const std::system_error&) {
                // No thread can be started: a line at a time, as with --jobs 1.
                threads_failed = true;
            } catch (const std::bad_alloc&) {
                threads_failed = true;
            }
        }
        return pipeline.get();
    };
    constexpr std::string_view kStandardInputOperand = "-";
    const std::array<std::string_view, 1> standard_input_only = {kStandardInputOperand};
    if (files.empty())
        files = standard_input_only;

    int status = kExitOk;
    for (const std::string_view file : files) {
        try {
            const bool standard = file == kStandardInputOperand;
            std::string name(kStandardInputName);
            if (!standard) {
                name.clear();
                AppendTerminalEscaped(name, file);
            }
            InputFile input = standard ? InputFile::StandardInput(closed.input)
                                       : InputFile::Open(std::string(file));
            if (!input.IsOpen()) {
                Diagnose({name, ": ", Reason(input.Error())});
                status = kExitFailed;
                continue;
            }
            // A file, or a pipe that already holds input, is read ahead on threads; an input
            // that has to be waited for is answered a line at a time unless told otherwise.
            // A stage view draws and writes files: a line at a time.
            const bool stage = options.drive || options.plot_folder;
            const unsigned jobs = stage               ? 1
                                  : options.jobs != 0 ? options.jobs
                                                      : (input.MayWait() ? 1 : DefaultJobs());
            const bool ok =
                jobs > 1 ? RunInputOnThreads(input, name, options, jobs, pipeline_for, writer, out)
                         : RunInput(input, name, options, decimal_separator, writer, out);
            if (!ok)
                status = kExitFailed;
        } catch (const std::bad_alloc&) {
            // Not even an input's name or buffer: the next input may still fit.
            Diagnose(kOutOfMemory);
            status = kExitFailed;
        }
        if (out.Failed())
            break;
    }
    return status;
}

}  // namespace harmcalc::cli
