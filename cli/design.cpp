#include "cli/design.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <variant>
#include <vector>

#include "cli/exit_status.h"
#include "cli/json_writer.h"
#include "cli/project.h"
#include "cli/stage.h"
#include "cli/text.h"
#include "common/captions.h"
#include "common/regional.h"
#include "design/curves.h"
#include "design/design_json.h"
#include "design/quantity.h"
#include "design/stage_design.h"
#include "design/sweep.h"
#include "design/valve.h"
#include "plot/design_picture.h"

namespace harmcalc::cli {

namespace {

using design::StageDesign;
using design::StageInput;
using design::SweepAxis;
using design::SweepQuantity;
using design::ValveSource;

constexpr std::string_view kDesignUsage =
    "Usage: harmcalc-cli design --valve NAME|--koren PARAMETERS|--curves FILE\n"
    "         --supply V --load OHMS --bias V|--cathode OHMS --drive V [OPTION]...\n"
    "  or:  harmcalc-cli design --list-valves\n";

constexpr std::string_view kDesignHelpBody =
    "Design a triode stage from the valve's anode characteristics: the load line,\n"
    "the quiescent point, the five ordinates at Eg0 + Um, Eg0 + Um/2, Eg0,\n"
    "Eg0 - Um/2 and Eg0 - Um, the coefficients exactly as 'harmcalc-cli se' gives\n"
    "them for those ordinates, the anode swing, gain, output power and dissipation,\n"
    "and a direct Fourier analysis of the same characteristic (H2 to H10, the full\n"
    "THD) that shows the five-ordinate method's own error. Or sweep the design over\n"
    "one or two quantities and find the point of least distortion.\n"
    "\n"
    "Valve:\n"
    "  --valve NAME       a valve of the library (see --list-valves): its Koren model\n"
    "  --koren MU,EX,KG1,KP,KVB[,VCT]\n"
    "                     Koren's triode model with these parameters\n"
    "  --curves FILE      a digitised family of anode curves (CSV; - reads\n"
    "                     standard input): first column Ua (V), one column of Ia\n"
    "                     (mA) per grid voltage named in its header (0, -2, -2V,\n"
    "                     Ug=-2, −2 В), empty cells where a curve has no point; or\n"
    "                     pairs of columns Ua, Ug for curves with their own Ua.\n"
    "                     Comma, semicolon or tab, decimal full stop or comma,\n"
    "                     UTF-8 with or without BOM, LF or CRLF; lines starting\n"
    "                     with # are skipped. A fault is reported as\n"
    "                     FILE:LINE:COLUMN: reason and nothing is computed\n"
    "  --max-dissipation W\n"
    "                     the anode's limit (a library valve has its own)\n"
    "\n"
    "Stage:\n"
    "  --supply V         B+\n"
    "  --load OHMS        the anode load Ra (push-pull: plate to plate, Raa)\n"
    "  --transformer      a transformer-coupled load: the line of slope -1/Ra through\n"
    "                     the quiescent point, Ua0 = B+ less the winding's drop\n"
    "  --winding OHMS     the primary's DC resistance (default 0)\n"
    "  --bias V           fixed grid bias Eg0\n"
    "  --cathode OHMS     cathode bias through a bypassed Rk: Eg0 = -Ia0 Rk, solved\n"
    "  --drive V          the grid drive's peak Um\n"
    "  --push-pull        two arms of the valve on the composite load line (Raa/4)\n"
    "  --mismatch PERCENT the second arm's current scaled by 1 + PERCENT/100\n"
    "  --allow-grid-current\n"
    "                     design with a drive into positive grid voltage (warned of)\n"
    "\n"
    "Sweeps:\n"
    "  --sweep NAME=FROM:TO:POINTS\n"
    "                     vary load, bias (Rk with --cathode), drive or supply over\n"
    "                     POINTS values from FROM to TO; twice for a grid of two\n"
    "  --min-power W      the least-distortion point gives at least this power\n"
    "  --grid             a two-quantity sweep as a table of Кг: one row per value of\n"
    "                     the second quantity, one column per value of the first\n"
    "\n"
    "Output:\n"
    "  --json             one JSON object (a sweep: one per point, JSON Lines)\n"
    "  --csv              a sweep as comma-separated values instead of tabs\n"
    "  --plot FILE        draw the characteristics with the load line and the\n"
    "                     five ordinates (a sweep: Кг2, Кг3, Кг, THD and P against\n"
    "                     the swept quantity) as SVG into FILE, written whole or\n"
    "                     not at all\n"
    "  --project FILE     take options from a project file (JSON; see Project file);\n"
    "                     options after it override its values\n"
    "  --list-valves      list the library's valves and their sources\n"
    "  -h, --help         display this help and exit\n"
    "\n"
    "Values take SI prefixes and an optional unit: 100k, 4.7k, 4k7, 2.2M, 300V,\n"
    "-1.5 V, 1k5Ω. The ordinates are printed with the shortest digits that read back\n"
    "exactly, so that 'harmcalc-cli se' with them gives the same four results;\n"
    "Кг2..Кг follow the regional settings as se's do, every other number has a full\n"
    "stop. Warnings (the method's own error beyond a tenth of the total, grid\n"
    "current, dissipation beyond the limit) are printed on standard error and kept\n"
    "in the JSON.\n"
    "\n"
    "JSON output:\n"
    "  A design is one object: status (shown, undefined, out-of-range, or refused\n"
    "  with a message), push_pull, Ua0, Ia0, Eg0, ordinates (Iamax to Iamin), grids\n"
    "  and anode_voltages at the five ordinates, texts (the four results as shown),\n"
    "  Harm2, Harm3, Harm4, HarmTotal, ua_swing, gain, power, dissipation, fourier\n"
    "  (thd, harmonics H2 to H10, method_error, beyond_fourth), for push-pull\n"
    "  arm_ordinates and asymmetry_percent, and warnings. A sweep gives one object\n"
    "  per point: the swept values, valid, reason (unless valid), Harm2 to HarmTotal,\n"
    "  thd, power, Ia0, Eg0 and least.\n"
    "\n"
    "Project file:\n"
    "  One JSON object whose members are the options above, underscores for dashes:\n"
    "  valve, koren (an array of numbers), curves (relative to the project file's\n"
    "  folder), max_dissipation, supply, load, transformer, winding, bias, cathode,\n"
    "  drive, push_pull, mismatch, allow_grid_current, sweeps (an array of\n"
    "  NAME=FROM:TO:POINTS), min_power; a value is a number or a string as the option\n"
    "  takes it (\"4k7\"), a switch true or false. For example:\n"
    "    {\"valve\": \"12AX7\", \"supply\": 300, \"load\": \"100k\", \"bias\": -1.5,\n"
    "     \"drive\": 1, \"sweeps\": [\"load=20k:500k:25\"]}\n"
    "  A fault is reported as FILE:LINE:COLUMN: reason, exit status 1.\n"
    "\n"
    "Exit status:\n"
    "  0      the design or the sweep was written\n"
    "  1      the data cannot answer: a fault in the curves or project file, a drive\n"
    "         outside the curves, a load line that misses a curve, a positive grid\n"
    "         voltage, an undefined pass; the output or the picture cannot be written\n"
    "  2      usage error: unknown option, a value that is not one, a missing or\n"
    "         conflicting choice\n"
    "\n"
    "Example:\n"
    "  harmcalc-cli design --valve 12AX7 --supply 300 --load 100k --bias -1.5\n"
    "      --drive 1\n"
    "                 an ECC83 with a 100 kΩ anode resistor: Кг 2.93 %\n"
    "  harmcalc-cli design --valve 300B --transformer --supply 350 --load 3k\n"
    "      --bias -70 --drive 30 --sweep load=1.5k:6k:10 --sweep bias=-80:-60:5 --grid\n"
    "                 Кг over a grid of loads and biases\n";

std::string Number(double v) {
    std::array<char, 40> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v).ptr;
    std::string text(digits.data(), end);
    return text == "-0" ? "0" : text;
}

// A derived figure for people: seven significant digits, as the results have at most.
std::string Figure(double v) {
    std::array<char, 40> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v,
                                   std::chars_format::general, 7)
                         .ptr;
    std::string text(digits.data(), end);
    return text == "-0" ? "0" : text;
}

int Usage(std::string_view message) {
    std::string text = "harmcalc-cli: ";
    text += message;
    text += "\n";
    text += kDesignUsage;
    text += "Try 'harmcalc-cli design --help' for more information.\n";
    WriteToStandardError(text);
    return kExitUsage;
}

constexpr std::array<std::string_view, 2> kVolts = {"V", "\xD0\x92"};
constexpr std::array<std::string_view, 6> kOhms = {"\xCE\xA9", "\xE2\x84\xA6",    "ohm", "Ohm",
                                                   "R",        "\xD0\x9E\xD0\xBC"};
constexpr std::array<std::string_view, 2> kWatts = {"W", "\xD0\x92\xD1\x82"};
constexpr std::array<std::string_view, 1> kPercent = {"%"};

struct Request {
    std::optional<std::string> valve;
    std::optional<std::string> koren;
    std::optional<std::string> curves;
    std::optional<double> max_dissipation;
    std::optional<double> supply;
    std::optional<double> load;
    std::optional<double> bias;
    std::optional<double> cathode;
    std::optional<double> drive;
    StageInput input;
    std::vector<SweepAxis> sweeps;
    std::optional<double> min_power;
    bool grid = false;
    bool json = false;
    bool csv = false;
    bool list = false;
    std::optional<std::string> plot;
};

// "MU,EX,KG1,KP,KVB[,VCT]".
std::optional<design::KorenParameters> ParseKoren(std::string_view text) {
    std::array<double, 6> v{};
    std::size_t n = 0;
    while (n < v.size()) {
        const std::size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        const auto value = ParseQuantity(field, {});
        if (!value)
            return std::nullopt;
        v[n++] = *value;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (n < 5 || (n == v.size() && text.find(',') != std::string_view::npos))
        return std::nullopt;
    return design::KorenParameters{v[0], v[1], v[2], v[3], v[4], v[5]};
}

std::optional<SweepAxis> ParseSweep(std::string_view text, bool cathode) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const auto quantity = design::SweepFromName(text.substr(0, eq));
    if (!quantity)
        return std::nullopt;
    std::string_view rest = text.substr(eq + 1);
    const std::size_t c1 = rest.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : rest.find(':', c1 + 1);
    if (c2 == std::string_view::npos)
        return std::nullopt;
    const bool ohms =
        *quantity == SweepQuantity::Load || (*quantity == SweepQuantity::Bias && cathode);
    const std::span<const std::string_view> units =
        ohms ? std::span<const std::string_view>(kOhms) : std::span<const std::string_view>(kVolts);
    const auto from = ParseQuantity(rest.substr(0, c1), units);
    const auto to = ParseQuantity(rest.substr(c1 + 1, c2 - c1 - 1), units);
    const std::string_view count = rest.substr(c2 + 1);
    std::size_t points = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), points);
    if (!from || !to || error != std::errc() || end != count.data() + count.size() || points < 1 ||
        points > 100000)
        return std::nullopt;
    return SweepAxis{*quantity, *from, *to, points};
}

void AppendWarnings(const StageDesign& d) {
    for (const std::string& w : d.warnings)
        Diagnose({"warning: ", w});
}

std::string_view QuantityUnit(SweepQuantity q, bool cathode) {
    if (q == SweepQuantity::Load || (q == SweepQuantity::Bias && cathode))
        return "Ω";
    return "V";
}

std::string QuantityTitle(SweepQuantity q, bool cathode) {
    std::string title(q == SweepQuantity::Bias && cathode ? "Rk" : design::SweepName(q));
    return title + " (" + std::string(QuantityUnit(q, cathode)) + ")";
}

void WriteDesignText(const StageDesign& d, Output& out) {
    std::string text;
    const auto line = [&](std::string_view name, const std::string& value) {
        text += name;
        text += '\t';
        text += value;
        text += '\n';
    };
    line("Ua0 (V)", Number(d.ua0));
    line("Eg0 (V)", Number(d.eg0));
    if (d.push_pull) {
        line("arm Ia0 (mA)", Number(d.ia0));
        line("composite Iamax (mA)", Number(d.ordinates.Iamax));
        line("composite Ia1 (mA)", Number(d.ordinates.Ia1));
        line("composite Ia0 (mA)", Number(d.ordinates.Ia0));
        line("composite Ia2 (mA)", Number(d.ordinates.Ia2));
        line("composite Iamin (mA)", Number(d.ordinates.Iamin));
    } else {
        line("Iamax (mA)", Number(d.ordinates.Iamax));
        line("Ia1 (mA)", Number(d.ordinates.Ia1));
        line("Ia0 (mA)", Number(d.ordinates.Ia0));
        line("Ia2 (mA)", Number(d.ordinates.Ia2));
        line("Iamin (mA)", Number(d.ordinates.Iamin));
    }
    for (std::size_t i = 0; i < d.texts.size(); ++i)
        line(kResultCaptions[i], d.texts[i]);
    line("ΔUa (V)", Figure(d.ua_swing));
    line("K", Figure(d.gain));
    line("P (W)", Figure(d.power));
    line("Pa (W)", Figure(d.dissipation));
    if (d.fourier) {
        line("THD (%)", Figure(d.thd));
        static constexpr std::array<std::string_view, 9> kNames = {"H2 (%)", "H3 (%)", "H4 (%)",
                                                                   "H5 (%)", "H6 (%)", "H7 (%)",
                                                                   "H8 (%)", "H9 (%)", "H10 (%)"};
        for (std::size_t n = 2; n <= design::kFourierHarmonics; ++n)
            line(kNames[n - 2], Figure(d.harmonic[n]));
        line("THD - Кг (%)", Figure(d.method_error));
    }
    if (d.push_pull) {
        line("arm Iamax (mA)", Number(d.arm_ordinates[0]));
        line("arm Ia1 (mA)", Number(d.arm_ordinates[1]));
        line("arm Ia0 (mA)", Number(d.arm_ordinates[2]));
        line("asymmetry (%)",
             d.asymmetry_row < 0
                 ? std::string()
                 : std::string(kAsymmetryRows[static_cast<std::size_t>(d.asymmetry_row)]));
    }
    out.Append(text);
}

void WriteDesignJson(const StageDesign& d, Output& out) {
    std::string o = "{";
    design::AppendDesignMembers(o, d);
    o += "}\n";
    out.Append(o);
}

void WriteSweep(const design::SweepResult& s, const Request& r, Output& out) {
    const bool cathode = r.input.cathode_bias;
    if (r.json) {
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const design::SweepPoint& p = s.points[i];
            std::string o = "{\"";
            o += design::SweepName(s.axes[0].quantity);
            o += "\":";
            AppendJsonNumber(o, p.x);
            if (s.axes.size() > 1) {
                o += ",\"";
                o += design::SweepName(s.axes[1].quantity);
                o += "\":";
                AppendJsonNumber(o, p.y);
            }
            o += ",\"valid\":";
            o += p.valid ? "true" : "false";
            if (!p.valid) {
                o += ",\"reason\":";
                AppendJsonString(o, p.reason);
            }
            const std::array<std::pair<std::string_view, double>, 8> numbers = {{
                {"Harm2", p.result.Harm2},
                {"Harm3", p.result.Harm3},
                {"Harm4", p.result.Harm4},
                {"HarmTotal", p.result.HarmTotal},
                {"thd", p.thd},
                {"power", p.power},
                {"Ia0", p.ia0},
                {"Eg0", p.eg0},
            }};
            for (const auto& [name, value] : numbers) {
                o += ",\"";
                o += name;
                o += "\":";
                if (p.valid) {
                    AppendJsonNumber(o, value);
                } else {
                    o += "null";
                }
            }
            o += ",\"least\":";
            o += s.least == i ? "true" : "false";
            o += "}\n";
            out.Append(o);
        }
        return;
    }
    const char sep = r.csv ? ',' : '\t';
    std::string text;
    if (r.grid && s.axes.size() == 2) {
        text = "Кг (%): " + QuantityTitle(s.axes[1].quantity, cathode) + " \\ " +
               QuantityTitle(s.axes[0].quantity, cathode);
        for (std::size_t i = 0; i < s.axes[0].points; ++i)
            text += sep + Number(s.axes[0].Value(i));
        text += '\n';
        for (std::size_t j = 0; j < s.axes[1].points; ++j) {
            text += Number(s.axes[1].Value(j));
            for (std::size_t i = 0; i < s.axes[0].points; ++i) {
                const design::SweepPoint& p = s.points[j * s.axes[0].points + i];
                text += sep;
                if (p.valid)
                    text += Number(p.result.HarmTotal);
            }
            text += '\n';
        }
        out.Append(text);
        return;
    }
    for (const SweepAxis& a : s.axes) {
        text += QuantityTitle(a.quantity, cathode);
        text += sep;
    }
    for (const std::string_view c : {"valid", "Кг2 (%)", "Кг3 (%)", "Кг4 (%)", "Кг (%)", "THD (%)",
                                     "P (W)", "Ia0 (mA)", "Eg0 (V)", "least", "reason"}) {
        text += c;
        text += c == "reason" ? '\n' : sep;
    }
    out.Append(text);
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const design::SweepPoint& p = s.points[i];
        text = Number(p.x);
        text += sep;
        if (s.axes.size() > 1) {
            text += Number(p.y);
            text += sep;
        }
        text += p.valid ? "1" : "0";
        const std::array<double, 8> values = {
            p.result.Harm2, p.result.Harm3, p.result.Harm4, p.result.HarmTotal,
            p.thd,          p.power,        p.ia0,          p.eg0};
        for (const double v : values) {
            text += sep;
            if (p.valid)
                text += Number(v);
        }
        text += sep;
        text += s.least == i ? "1" : "0";
        text += sep;
        if (!p.valid) {
            // A reason of our own never holds the delimiter but may hold commas.
            std::string reason = p.reason;
            if (r.csv)
                reason = "\"" + reason + "\"";
            text += reason;
        }
        text += '\n';
        out.Append(text);
    }
}

std::optional<std::string> ReadWholeInput(const std::string& path, bool input_closed,
                                          std::string& text) {
    InputFile file = path == "-" ? InputFile::StandardInput(input_closed) : InputFile::Open(path);
    if (!file.IsOpen())
        return std::string(Reason(file.Error()));
    std::array<char, 65536> buffer{};
    for (;;) {
        const long n = file.Read(buffer.data(), buffer.size());
        if (n < 0)
            return std::string(Reason(file.Error()));
        if (n == 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
        if (text.size() > (64U << 20U))
            return std::string("the file is larger than 64 MiB");
    }
    return std::nullopt;
}

std::string EscapedName(std::string_view name) {
    std::string escaped;
    AppendTerminalEscaped(escaped, name);
    return escaped;
}

void ListValves(Output& out) {
    std::string text = "name\taliases\tmu\tex\tkg1\tkp\tkvb\tvct\tPa max (W)\tsource\n";
    for (const design::LibraryValve& v : design::kValveLibrary) {
        text += v.name;
        text += '\t';
        text += v.aliases;
        for (const double p : {v.model.mu, v.model.ex, v.model.kg1, v.model.kp, v.model.kvb,
                               v.model.vct, v.max_dissipation}) {
            text += '\t';
            text += Number(p);
        }
        text += '\t';
        text += v.source;
        text += '\n';
    }
    out.Append(text);
}

}  // namespace

std::optional<double> ParseQuantity(std::string_view text,
                                    std::span<const std::string_view> units) {
    return design::ParseQuantity(text, units);
}

std::string_view DesignHelp() {
    return kDesignHelpBody;
}

int RunDesign(std::span<const std::string_view> given, bool input_closed, Output& out) {
    // A project file stands for its options, in its place on the command line; options after
    // it override its values, sweeps add to its own.
    std::vector<std::string> expanded;
    std::vector<std::string_view> args_storage;
    for (std::size_t i = 0; i < given.size(); ++i) {
        std::string_view arg = given[i];
        std::optional<std::string_view> file;
        if (arg == "--project") {
            if (i + 1 >= given.size())
                return Usage("--project needs a FILE");
            file = given[++i];
        } else if (arg.starts_with("--project=")) {
            file = arg.substr(std::string_view("--project=").size());
        }
        if (!file) {
            expanded.emplace_back(arg);
            continue;
        }
        if (file->empty())
            return Usage("--project needs a FILE");
        std::string text;
        const std::string name(*file);
        const std::string shown = name == "-" ? "<stdin>" : EscapedName(name);
        if (const auto error = ReadWholeInput(name, input_closed, text)) {
            Diagnose({shown, ": ", *error});
            return kExitFailed;
        }
        const std::string folder =
            name == "-" ? std::string() : std::filesystem::path(name).parent_path().string();
        auto project = ProjectArguments(text, folder);
        if (const auto* e = std::get_if<ProjectError>(&project)) {
            Diagnose({shown, ":", std::to_string(e->line), ":", std::to_string(e->column), ": ",
                      e->reason});
            return kExitFailed;
        }
        for (std::string& a : std::get<std::vector<std::string>>(project))
            expanded.push_back(std::move(a));
    }
    for (const std::string& a : expanded)
        args_storage.emplace_back(a);
    const std::span<const std::string_view> args(args_storage);
    Request r;
    std::vector<std::string_view> sweep_texts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inline_value;
        if (const std::size_t eq = arg.find('=');
            arg.starts_with("--") && eq != std::string_view::npos) {
            inline_value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const auto flag = [&](std::string_view name) { return arg == name && !inline_value; };
        if (flag("-h") || flag("--help")) {
            out.Append(kDesignUsage);
            out.Append(kDesignHelpBody);
            return kExitOk;
        }
        if (flag("--list-valves")) {
            r.list = true;
            continue;
        }
        if (flag("--transformer")) {
            r.input.transformer = true;
            continue;
        }
        if (flag("--push-pull")) {
            r.input.push_pull = true;
            continue;
        }
        if (flag("--allow-grid-current")) {
            r.input.allow_grid_current = true;
            continue;
        }
        if (flag("--json")) {
            r.json = true;
            continue;
        }
        if (flag("--csv")) {
            r.csv = true;
            continue;
        }
        if (flag("--grid")) {
            r.grid = true;
            continue;
        }
        static constexpr std::array<std::string_view, 14> kValued = {
            "--valve",     "--koren", "--curves",  "--max-dissipation", "--supply",   "--load",
            "--winding",   "--bias",  "--cathode", "--drive",           "--mismatch", "--sweep",
            "--min-power", "--plot"};
        if (std::find(kValued.begin(), kValued.end(), arg) == kValued.end())
            return Usage("unknown option " + Quoted(args[i]));
        if (!inline_value) {
            if (i + 1 >= args.size())
                return Usage(std::string(arg) + " needs a value");
            inline_value = args[++i];
        }
        const std::string_view value = *inline_value;
        const auto quantity = [&](std::optional<double>& into,
                                  std::span<const std::string_view> units) {
            into = ParseQuantity(value, units);
            return into.has_value();
        };
        bool ok = true;
        if (arg == "--valve") {
            r.valve = std::string(value);
        } else if (arg == "--koren") {
            r.koren = std::string(value);
        } else if (arg == "--curves") {
            ok = !value.empty();
            r.curves = std::string(value);
        } else if (arg == "--max-dissipation") {
            ok = quantity(r.max_dissipation, kWatts);
        } else if (arg == "--supply") {
            ok = quantity(r.supply, kVolts);
        } else if (arg == "--load") {
            ok = quantity(r.load, kOhms);
        } else if (arg == "--winding") {
            std::optional<double> w;
            ok = quantity(w, kOhms);
            r.input.winding_resistance = w.value_or(0.0);
        } else if (arg == "--bias") {
            ok = quantity(r.bias, kVolts);
        } else if (arg == "--cathode") {
            ok = quantity(r.cathode, kOhms);
        } else if (arg == "--drive") {
            ok = quantity(r.drive, kVolts);
        } else if (arg == "--mismatch") {
            std::optional<double> m;
            ok = quantity(m, kPercent);
            r.input.mismatch_percent = m.value_or(0.0);
        } else if (arg == "--sweep") {
            sweep_texts.push_back(value);
        } else if (arg == "--min-power") {
            ok = quantity(r.min_power, kWatts);
        } else if (arg == "--plot") {
            ok = !value.empty();
            r.plot = std::string(value);
        }
        if (!ok)
            return Usage(std::string(arg) + ": not a value: " + Quoted(value));
    }
    if (r.list) {
        ListValves(out);
        return kExitOk;
    }
    const int sources = (r.valve ? 1 : 0) + (r.koren ? 1 : 0) + (r.curves ? 1 : 0);
    if (sources != 1)
        return Usage("exactly one of --valve, --koren and --curves is needed");
    if (r.bias && r.cathode)
        return Usage("--bias and --cathode exclude each other");
    if (!r.supply || !r.load || !r.drive || (!r.bias && !r.cathode))
        return Usage("--supply, --load, --drive and --bias or --cathode are needed");
    r.input.supply = *r.supply;
    r.input.load = *r.load;
    r.input.drive = *r.drive;
    r.input.cathode_bias = r.cathode.has_value();
    r.input.bias = r.bias.value_or(0.0);
    r.input.cathode_resistance = r.cathode.value_or(0.0);
    for (const std::string_view text : sweep_texts) {
        const auto axis = ParseSweep(text, r.input.cathode_bias);
        if (!axis)
            return Usage(
                "--sweep takes NAME=FROM:TO:POINTS with NAME load, bias, drive or "
                "supply and 1 to 100000 points: " +
                Quoted(text));
        r.sweeps.push_back(*axis);
    }
    if (r.sweeps.size() > 2)
        return Usage("at most two --sweep");
    if (r.sweeps.size() == 2 && r.sweeps[0].quantity == r.sweeps[1].quantity)
        return Usage("the two --sweep must vary different quantities");
    if (r.grid && r.sweeps.size() != 2)
        return Usage("--grid needs two --sweep");
    if (r.grid && r.json)
        return Usage("--grid and --json exclude each other");
    if (r.plot && r.sweeps.size() == 2)
        return Usage("--plot draws a sweep of one quantity only");
    if (r.sweeps.size() == 2 &&
        static_cast<double>(r.sweeps[0].points) * static_cast<double>(r.sweeps[1].points) > 1e6)
        return Usage("a sweep of more than a million points");

    ValveSource source;
    design::Family family;
    std::string valve_name;
    if (r.valve) {
        const design::LibraryValve* v = design::FindLibraryValve(*r.valve);
        if (v == nullptr)
            return Usage("unknown valve " + Quoted(*r.valve) + " (see --list-valves)");
        source.model = v->model;
        source.max_dissipation = v->max_dissipation;
        valve_name = std::string(v->name);
    } else if (r.koren) {
        const auto model = ParseKoren(*r.koren);
        if (!model || !design::IsValidModel(*model))
            return Usage("--koren takes MU,EX,KG1,KP,KVB[,VCT], mu, ex, kg1 and kp positive: " +
                         Quoted(*r.koren));
        source.model = *model;
        valve_name = "Koren " + *r.koren;
    } else {
        std::string text;
        const std::string shown = *r.curves == "-" ? "<stdin>" : EscapedName(*r.curves);
        if (const auto error = ReadWholeInput(*r.curves, input_closed, text)) {
            Diagnose({shown, ": ", *error});
            return kExitFailed;
        }
        auto read = design::ReadFamily(text);
        if (const auto* e = std::get_if<design::CurveFileError>(&read)) {
            Diagnose(design::FormatCurveFileError(shown, *e));
            return kExitFailed;
        }
        family = std::get<design::Family>(std::move(read));
        source.family = &family;
        valve_name = shown;
    }
    if (r.max_dissipation)
        source.max_dissipation = *r.max_dissipation;

    const std::string separator = ColumnDecimalSeparator();
    if (!r.sweeps.empty()) {
        const design::SweepResult s = design::Sweep(source, r.input, r.sweeps, r.min_power);
        if (r.plot) {
            std::string svg;
            const SweepQuantity q = r.sweeps[0].quantity;
            const bool ohms = QuantityUnit(q, r.input.cathode_bias) == "Ω";
            plot::AppendSweepPicture(svg, s,
                                     q == SweepQuantity::Bias && r.input.cathode_bias
                                         ? std::string_view("Rk")
                                         : design::SweepName(q),
                                     ohms ? "Ом" : "В", valve_name, separator);
            if (const int error = WriteFileWhole(*r.plot, svg); error != 0) {
                Diagnose({EscapedName(*r.plot), ": ", Reason(error)});
                return kExitFailed;
            }
        }
        WriteSweep(s, r, out);
        return kExitOk;
    }
    const StageDesign d = design::DesignStage(source, r.input, separator);
    if (!d.valid) {
        if (r.json)
            WriteDesignJson(d, out);
        Diagnose(d.refusal);
        return kExitFailed;
    }
    if (d.status != PassStatus::Shown) {
        if (r.json)
            WriteDesignJson(d, out);
        Diagnose(StatusReason(d.status));
        return kExitFailed;
    }
    if (r.plot) {
        std::string svg;
        plot::AppendCharacteristicsPicture(svg, d, valve_name, separator);
        if (const int error = WriteFileWhole(*r.plot, svg); error != 0) {
            Diagnose({EscapedName(*r.plot), ": ", Reason(error)});
            return kExitFailed;
        }
    }
    AppendWarnings(d);
    if (r.json) {
        WriteDesignJson(d, out);
    } else {
        WriteDesignText(d, out);
    }
    return kExitOk;
}

}  // namespace harmcalc::cli
