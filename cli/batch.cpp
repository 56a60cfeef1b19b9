#include "cli/batch.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>

#include "calc/pass.h"
#include "cli/case.h"
#include "cli/exit_status.h"
#include "cli/json_writer.h"
#include "cli/text.h"

namespace harmcalc::cli {

namespace {

constexpr std::string_view kStandardInputName = "<stdin>";
constexpr std::string_view kLineTooLong = "line too long to hold in memory";
constexpr std::string_view kOutOfMemory = "out of memory";

// The answers of a batch's cases: a line of text each, or a JSON object each.
class AnswerWriter {
  public:
    AnswerWriter(Output& out, std::string decimal_separator, bool json)
        : out_(out),
          json_(json),
          separator_(std::move(decimal_separator)),
          room_(json ? PassTextRoom(separator_.size()) : 0, '\0'),
          json_writer_(out) {}

    // The four texts joined by tabs, undefined or out-of-range; or the case's object.
    void WriteCase(Kind kind, const Ordinates& ordinates) {
        if (json_) {
            json_writer_.WriteCase(kind, ordinates, WritePass(ordinates, separator_, room_.data()));
            return;
        }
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

    // A malformed line: error; or an object with its message.
    void WriteError(std::optional<Kind> kind, std::string_view message) {
        if (json_) {
            json_writer_.WriteError(kind, message);
            return;
        }
        out_.Append("error\n");
    }

  private:
    Output& out_;
    bool json_;
    std::string separator_;
    std::string room_;  // the texts of a JSON object's pass
    JsonWriter json_writer_;
};

// One input's lines through the writer; false when any line was malformed or reading failed.
// A line that memory cannot hold or answer is an error like a malformed one, and the lines
// after it are still read.
bool RunInput(InputFile& input, std::string_view name, BatchOptions options, AnswerWriter& writer,
              Output& out) {
    bool ok = true;
    LineReader reader(input, out);
    std::uint64_t number = 0;
    const auto diagnose_line = [&](std::string_view reason) {
        std::array<char, 24> digits{};
        const char* const end =
            std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        Diagnose({name, ":", std::string_view(digits.data(), end), ": ", reason});
        ok = false;
    };
    while (const auto read = reader.Next()) {
        ++number;
        std::string_view line = read->text;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!read->held) {
            writer.WriteError(std::nullopt, kLineTooLong);
            diagnose_line(kLineTooLong);
        } else if (line.empty() || line.front() == '#') {
            // Blank and comment lines keep the output in step with the input, line for line.
            if (!options.json) {
                out.Append(read->text);
                out.Append("\n");
            }
        } else {
            const CaseFields fields = SplitLine(line);
            try {
                const ParsedCase parsed =
                    ParseCase(fields.kind, fields.Values(), fields.value_count, options.strict);
                if (parsed.ordinates) {
                    writer.WriteCase(*parsed.kind, *parsed.ordinates);
                } else {
                    writer.WriteError(parsed.kind, parsed.error);
                    diagnose_line(parsed.error);
                }
            } catch (const std::bad_alloc&) {
                writer.WriteError(KindOf(fields.kind), kOutOfMemory);
                diagnose_line(kOutOfMemory);
            }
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

}  // namespace

int RunBatch(std::span<const std::string_view> files, BatchOptions options,
             ClosedStandardDescriptors closed, Output& out, std::string decimal_separator) {
    AnswerWriter writer(out, std::move(decimal_separator), options.json);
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
            if (!RunInput(input, name, options, writer, out))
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
