// harmcalc-cli: the calculator's passes for scripts and batches, with the windows' results.

#include <charconv>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/batch.h"
#include "cli/case.h"
#include "cli/design.h"
#include "cli/exit_status.h"
#include "cli/io.h"
#include "cli/single.h"
#include "cli/stage.h"
#include "cli/text.h"
#include "common/regional.h"
#include "common/std_descriptors.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

using harmcalc::cli::kExitFailed;
using harmcalc::cli::kExitOk;
using harmcalc::cli::kExitUsage;

constexpr std::string_view kUsage =
    "Usage: harmcalc-cli [--json] [--strict] se IAMAX IA1 IA0 IA2 IAMIN\n"
    "  or:  harmcalc-cli [--json] [--strict] pp IAMAX IA1 IA0 [ROW]\n"
    "  or:  harmcalc-cli --batch [--json] [--strict] [--jobs N] [FILE]...\n"
    "  or:  harmcalc-cli [--json] [--strict] [--drive] [--plot FILE] se|pp VALUE...\n"
    "  or:  harmcalc-cli --batch [--json] [--strict] [--drive] [--plot FOLDER] [FILE]\n"
    "  or:  harmcalc-cli design OPTION...   (see harmcalc-cli design --help)\n";

constexpr std::string_view kTryHelp = "Try 'harmcalc-cli --help' for more information.\n";

// Laid out for help2man: usage, a description, then sections of option-like lines.
constexpr std::string_view kHelpBody =
    "Compute the harmonic coefficients of an amplifier stage by the five-ordinate method:\n"
    "the second-, third- and fourth-harmonic coefficients and the total harmonic coefficient,\n"
    "in percent, rounded to hundredths, exactly as the calculator's windows show them.\n"
    "\n"
    "se takes the five ordinates of a single-ended stage (mA); pp takes three ordinates of one\n"
    "arm of a push-pull stage and the asymmetry ROW in percent, 1 to 10 (omitted or empty for\n"
    "none). Each result is printed under its caption, one per line, separated by a tab.\n"
    "\n"
    "The push-pull method assumes class B: the other arm is taken as cut off at +Um/2 and\n"
    "+Um, so the pair's five ordinates are built from the one arm's three. For a class-A or\n"
    "AB pair read as three ordinates of one arm it is far off (an AB1 pair of 2A3 valves,\n"
    "pp 45.61 39.85 34.55, gives Кг3 19.94 where the stage has 0.025 %).\n"
    "\n"
    "Results are rounded as the windows round them, not half up: cut to thousandths, then\n"
    "to hundredths, a thousandths digit above 5 raising the last digit and one of exactly 5\n"
    "not (Harm2 = 9.59585 shows 9.59, where half up would give 9.60).\n"
    "\n"
    "Options:\n"
    "  --batch        read cases from each FILE in turn, one per line; - or no FILE\n"
    "                 reads standard input\n"
    "  --jobs N       batch: answer the lines on N threads; by default one a core (up to\n"
    "                 8) for a file or a pipe that already holds input, and one for an\n"
    "                 input that may wait; --jobs 1 answers a line at a time\n"
    "  --json         write one JSON object per case (JSON Lines) instead of text\n"
    "  --strict       accept only values that are exactly one number (see Values)\n"
    "  --drive        the coefficients at 10 % to 100 % of the typed swing instead of\n"
    "                 the results (see Drive curve); in a batch, for each case\n"
    "  --plot FILE    single form: draw the stage as an SVG picture into FILE, beside\n"
    "                 the results; with - to standard output instead of them (see\n"
    "                 Picture); with --batch, FILE is a folder that gets one picture\n"
    "                 per case, named by its line number (FOLDER/LINE.svg)\n"
    "  --             end the options\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Options come before the command or the files, in any order.\n"
    "\n"
    "Values:\n"
    "  Values are read as the windows' text boxes read them: blanks are skipped anywhere,\n"
    "  then an optional sign, digits with at most one full stop and an optional exponent\n"
    "  (E, optional sign, digits); the rest of the text is ignored (12mA reads as 12, 2,5\n"
    "  as 2) and a text without a number reads as 0. With --strict, a value must be blanks,\n"
    "  one such number with at least one digit and no blank inside, and blanks: 5O, 12mA,\n"
    "  2,5, 1 2, - 5 and an empty value are errors. Results follow the regional settings\n"
    "  (LC_ALL, LC_NUMERIC, LANG): a comma under Russian ones.\n"
    "\n"
    "Batch format:\n"
    "  Each line holds tab-separated fields: se and five values, or pp, three values and an\n"
    "  optional ROW field (an empty one means none). A carriage return before the line feed\n"
    "  is ignored, and so is a UTF-8 byte-order mark at the start of a file. Each case gives\n"
    "  one line: the four results separated by tabs, undefined (the fundamental's amplitude\n"
    "  is zero), out-of-range, or error, with FILE:LINE and the reason on standard error\n"
    "  (<stdin> for standard input). Empty lines and lines starting with # are copied as\n"
    "  they are, so that the output lines up with the input. A line too long to hold in\n"
    "  memory is an error too, and the lines after it are still read. Each answer is out\n"
    "  before the batch waits for more input, so a program can drive it a line at a time.\n"
    "  On any number of threads the output, the messages and the exit status are the same.\n"
    "\n"
    "JSON output:\n"
    "  One object per case, on one line; comment and empty lines give none. Members: kind\n"
    "  (se or pp), status (shown, undefined, out-of-range or error), message (unless\n"
    "  shown), texts (the four results as shown, or null), Harm2, Harm3, Harm4, HarmTotal\n"
    "  and A1 to A4 before any rounding, and mean_shift, the shift of the mean anode current\n"
    "  from Ia0 that the five ordinates imply, ((Iamax + Iamin) + 2 (Ia1 + Ia2)) / 6 - Ia0\n"
    "  (for pp, of the five push-pull ordinates built from the three values). Numbers have\n"
    "  the shortest digits that read back exactly, a full stop, and always a fraction or an\n"
    "  exponent, so that every reader takes them as floating point: 130.0, 0.25,\n"
    "  2.6666666666666665e21. A value that is infinite or not a number is null. An error\n"
    "  object has kind (null when unknown), status and message only.\n"
    "  Each case object then has the stage analysis (null where a figure does not exist\n"
    "  or the case is not shown): B1 to B4, the amplitudes with their signs (i = Ia0 +\n"
    "  mean_shift + B1 cos t + B2 cos 2t + B3 cos 3t + B4 cos 4t, t the grid drive's\n"
    "  phase); level2_db to level4_db, 20 log10(An / A1), null for a zero harmonic;\n"
    "  phase2 to phase4, in-phase or opposite relative to the fundamental, null for a\n"
    "  zero harmonic; mean_current, Ia0 + mean_shift; mean_shift_percent, of Ia0, null\n"
    "  when Ia0 is 0; even_part, sqrt(Harm2^2 + Harm4^2), and odd_part, Harm3, in\n"
    "  percent; harm2_to_harm3, Harm2 / Harm3, null when the third is zero.\n"
    "\n"
    "Drive curve:\n"
    "  With --drive the case's coefficients at a smaller grid swing: the quartic through\n"
    "  the five ordinates gives the ordinates at 10 %, 20 %, ... 100 % of the typed swing,\n"
    "  and each goes through the windows' pass. Below 100 % it is an interpolation of the\n"
    "  typed ordinates; beyond the typed swing nothing is known. The quartic cannot show\n"
    "  crossover distortion (near class B it gives 0.07 % at 10 % drive where the stage has\n"
    "  2.4 %), nor the moving operating point of a transformer stage (up to 23 % low at 10 %\n"
    "  drive). Two comment lines (three for pp, whose first says what the curve cannot\n"
    "  show), then one line per drive: the drive in percent, the four results as a window\n"
    "  would show them (or undefined, out-of-range) and the mean current's shift in mA,\n"
    "  separated by tabs; the 100 % line is the case itself. With --json one object per\n"
    "  drive: drive_percent, interpolated, status, message (unless shown), texts, Harm2,\n"
    "  Harm3, Harm4, HarmTotal and mean_shift.\n"
    "\n"
    "Picture:\n"
    "  With --plot one SVG picture of three panels: one period of the anode current with\n"
    "  the five ordinates marked, Ia0 and the mean current, the fundamental alone dashed;\n"
    "  the harmonics 1 to 4 in dB with their percentages; and Кг2, Кг3, Кг4, Кг against\n"
    "  the drive. Numbers carry the regional separator. FILE is written whole: a new\n"
    "  file is made beside it and renamed over it once written, so that it is never left\n"
    "  half-written, not even by a signal; it keeps the old file's mode (and owner, where\n"
    "  it may). A symbolic link is followed, not replaced. A device, a FIFO and a file\n"
    "  with other hard links are written in place, so that the links all keep the picture;\n"
    "  standard output by name (/dev/stdout) gets the picture before the results. A file\n"
    "  you may not write is refused, as the shell refuses it. A case that is undefined or\n"
    "  out of range writes no picture.\n"
    "\n"
    "Exit status:\n"
    "  0      the results were written; in a batch, also when lines are undefined or\n"
    "         out-of-range\n"
    "  1      single form: the case is undefined or out of range; batch: a line is\n"
    "         malformed or too long to hold in memory (error), a FILE cannot be opened or\n"
    "         read; any form: the output cannot be written, or memory runs out; --plot: the\n"
    "         picture cannot be written\n"
    "  2      usage error: unknown option, wrong number of values, bad ROW, or (--strict)\n"
    "         a value that is not a number, in the single form; --drive or --plot with\n"
    "         --plot without FILE, --plot - with --json, --drive or --batch, --batch\n"
    "         --plot with more than one FILE, --jobs\n"
    "         without --batch or without a whole number of 1 to 256\n"
    "\n"
    "Examples:\n"
    "  harmcalc-cli se 100 75 50 27 5\n"
    "                 results of a single-ended stage: 2.62, 0.35, 0.52 and 2.7\n"
    "  harmcalc-cli pp 120 75 40 3\n"
    "                 a push-pull stage with 3 % asymmetry\n"
    "  harmcalc-cli --batch --json cases.tsv\n"
    "                 one JSON object per case of a file\n"
    "  harmcalc-cli --drive se 100 75 50 27 5\n"
    "                 the coefficients at 10 % to 100 % of the swing\n"
    "  harmcalc-cli --plot stage.svg pp 120 75 40 3\n"
    "                 the results, and the picture of the stage in stage.svg\n"
    "  harmcalc-cli design --valve 12AX7 --supply 300 --load 100k --bias -1.5\n"
    "      --drive 1\n"
    "                 the five ordinates of an ECC83 stage read off its model, and the\n"
    "                 results (see harmcalc-cli design --help)\n";

struct Options {
    bool batch = false;
    unsigned jobs = 0;  // 0: the batch chooses
    bool json = false;
    bool strict = false;
    harmcalc::cli::StageRequest stage;
};

// Writes what is left, reporting a failure once; the exit status to return.
int Finish(harmcalc::cli::Output& out, int status) {
    if (!out.Flush()) {
        harmcalc::cli::Diagnose({"write error: ", harmcalc::cli::Reason(out.Error())});
        return kExitFailed;
    }
    return status;
}

int UsageError(std::string_view message) {
    std::string text = "harmcalc-cli: ";
    text += message;
    text += "\n";
    text += kUsage;
    text += kTryHelp;
    harmcalc::cli::WriteToStandardError(text);
    return kExitUsage;
}

// The companion's work once its descriptors are safe; the exit status.
int Run(std::span<const std::string_view> args, harmcalc::ClosedStandardDescriptors closed,
        harmcalc::cli::Output& out) {
    // The designer has options of its own: everything after the word is its.
    if (!args.empty() && args.front() == "design")
        return Finish(out, harmcalc::cli::RunDesign(args.subspan(1), closed.input, out));
    Options options;
    std::size_t first_operand = 0;
    for (; first_operand < args.size(); ++first_operand) {
        const std::string_view arg = args[first_operand];
        if (arg == "--") {
            ++first_operand;
            break;
        }
        if (arg.size() < 2 || arg.front() != '-')
            break;
        if (arg == "-h" || arg == "--help") {
            out.Append(kUsage);
            out.Append(kHelpBody);
            return Finish(out, kExitOk);
        }
        if (arg == "--version") {
            out.Append("harmcalc-cli " HARMCALC_VERSION_TEXT "\n");
            return Finish(out, kExitOk);
        }
        if (arg == "--batch") {
            options.batch = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--jobs" || arg.starts_with("--jobs=")) {
            if (arg == "--jobs" && first_operand + 1 >= args.size())
                return UsageError("--jobs needs a number of threads, 1 to 256");
            const std::string_view count = arg == "--jobs"
                                               ? args[++first_operand]
                                               : arg.substr(std::string_view("--jobs=").size());
            constexpr unsigned kMostJobs = 256;
            unsigned jobs = 0;
            const auto [end, error] =
                std::from_chars(count.data(), count.data() + count.size(), jobs);
            if (error != std::errc{} || end != count.data() + count.size() || jobs == 0 ||
                jobs > kMostJobs) {
                return UsageError("--jobs needs a number of threads, 1 to 256, not " +
                                  harmcalc::cli::Quoted(count));
            }
            options.jobs = jobs;
        } else if (arg == "--drive") {
            options.stage.drive = true;
        } else if (arg == "--plot" || arg.starts_with("--plot=")) {
            if (arg == "--plot" && first_operand + 1 >= args.size())
                return UsageError("--plot needs a FILE (- for standard output)");
            const std::string_view file = arg == "--plot"
                                              ? args[++first_operand]
                                              : arg.substr(std::string_view("--plot=").size());
            if (file.empty())
                return UsageError("--plot needs a FILE (- for standard output)");
            options.stage.plot = std::string(file);
        } else {
            return UsageError("unknown option " + harmcalc::cli::Quoted(arg));
        }
    }
    const auto operands = std::span(args).subspan(first_operand);

    const bool stage_form = options.stage.drive || options.stage.plot;
    if (options.jobs != 0 && !options.batch)
        return UsageError("--jobs applies to --batch only");
    if (options.batch && options.stage.plot == "-")
        return UsageError("--batch --plot takes a folder for the pictures, not -");
    if (options.batch && options.stage.plot && operands.size() > 1)
        return UsageError("--batch --plot names the pictures by line: one FILE at most");
    if (options.stage.plot == "-" && (options.json || options.stage.drive))
        return UsageError(
            "--plot - writes the picture alone to standard output: no --json or --drive");
    options.stage.json = options.json;

    if (options.batch) {
        const int status = harmcalc::cli::RunBatch(
            operands,
            {options.json, options.strict, options.jobs, options.stage.drive, options.stage.plot},
            closed, out, harmcalc::ColumnDecimalSeparator());
        return Finish(out, status);
    }
    if (operands.empty())
        return UsageError("a command is needed: se or pp");

    const auto parsed = harmcalc::cli::ParseCase(operands.front(), operands.subspan(1),
                                                 operands.size() - 1, options.strict);
    if (!parsed.ordinates)
        return UsageError(parsed.error);
    if (stage_form) {
        return Finish(out, harmcalc::cli::RunStageForm(*parsed.kind, parsed.typed, options.stage,
                                                       out, harmcalc::ColumnDecimalSeparator()));
    }
    const harmcalc::PassStatus status = harmcalc::cli::WriteSingleCase(
        *parsed.kind, *parsed.ordinates, options.json, out, harmcalc::ColumnDecimalSeparator());
    if (status != harmcalc::PassStatus::Shown) {
        harmcalc::cli::Diagnose(harmcalc::cli::StatusReason(status));
        return Finish(out, kExitFailed);
    }
    return Finish(out, kExitOk);
}

#ifdef _WIN32
// The arguments as UTF-8, from the wide command line, so that a name outside the ANSI code page
// arrives whole.
std::vector<std::string> WideArguments() {
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(harmcalc::cli::Utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}
#endif

struct FreeMemory {
    void operator()(void* memory) const { std::free(memory); }
};

// The exit status once standard output is closed: a failure there is a write error too.
int CloseOutput(const harmcalc::cli::Output& out, harmcalc::ClosedStandardDescriptors closed,
                int status) {
    if (out.Failed() || closed.output)
        return status;
    if (const int error = harmcalc::cli::CloseStandardOutput(); error != 0) {
        harmcalc::cli::Diagnose({"write error: ", harmcalc::cli::Reason(error)});
        return kExitFailed;
    }
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before anything opens a descriptor: a closed standard output must still fail as one.
    const harmcalc::ClosedStandardDescriptors closed = harmcalc::ReopenClosedStandardDescriptors();
    harmcalc::cli::UseBinaryStandardStreams();
    // Whatever fails, the program ends with a message and with the answers it has, never by an
    // abort: a batch answers a line that memory cannot hold itself, this is for the rest. The
    // output is made without throwing, so that it speaks even when nothing could be thrown.
    harmcalc::cli::Output out(closed.output);
    int status = kExitFailed;
    try {
#ifdef _WIN32
        (void)argc;
        (void)argv;
        const std::vector<std::string> wide = WideArguments();
        const std::vector<std::string_view> args(wide.begin(), wide.end());
#else
        // Not even a throw may be possible when memory is this short: asked of malloc, as even
        // the non-throwing new throws inside.
        const auto count = static_cast<std::size_t>(argc > 0 ? argc - 1 : 0);
        const std::unique_ptr<void, FreeMemory> held(
            std::malloc(sizeof(std::string_view) * (count + 1)));
        if (!held) {
            harmcalc::cli::Diagnose("out of memory");
            return CloseOutput(out, closed, Finish(out, kExitFailed));
        }
        auto* const views = static_cast<std::string_view*>(held.get());
        for (std::size_t i = 0; i < count; ++i)
            new (views + i) std::string_view(argv[i + 1]);
        const std::span<const std::string_view> args(views, count);
#endif
        status = Run(args, closed, out);
    } catch (const std::bad_alloc&) {
        harmcalc::cli::Diagnose("out of memory");
        status = Finish(out, kExitFailed);
    } catch (const std::exception& error) {
        harmcalc::cli::Diagnose({"internal error: ", error.what()});
        status = Finish(out, kExitFailed);
    }
    return CloseOutput(out, closed, status);
}
