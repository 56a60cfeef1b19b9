// The page's designer: the design core behind the designer section's controls. The page writes
// a request into the module's buffer, one "key=value" a line, as the boxes hold it; the module
// designs the stage with the companion's arithmetic and pictures and leaves the results in parts
// that the page reads: the figures as JSON, the characteristics and the two sweeps as SVG.
//
// Keys: valve (a library name), or mu ex kg1 kp kvb (Koren's model), or curves (the name of the
// family read last); supply load transformer winding bias cathode drive push_pull mismatch
// allow_grid_current; sweep_load and sweep_bias as FROM:TO:POINTS, or sweeps=1 for the page's
// own around the design (sweeps=load or sweeps=bias for one of them); separator, the decimal
// separator of the pictures. A switch is 1 or 0. Boxes may hold a decimal comma.

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "common/json_text.h"
#include "design/curves.h"
#include "design/design_json.h"
#include "design/quantity.h"
#include "design/stage_design.h"
#include "design/sweep.h"
#include "design/valve.h"
#include "plot/design_picture.h"

namespace {

using harmcalc::AppendJsonNumber;
using harmcalc::AppendJsonString;
using harmcalc::PassStatus;
namespace design = harmcalc::design;

constexpr std::array<std::string_view, 2> kVolts = {"V", "\xD0\x92"};
constexpr std::array<std::string_view, 6> kOhms = {"\xCE\xA9", "\xE2\x84\xA6",    "ohm", "Ohm",
                                                   "R",        "\xD0\x9E\xD0\xBC"};
constexpr std::array<std::string_view, 1> kPercent = {"%"};

enum Part : std::size_t {
    kFigures,
    kCharacteristics,
    kLoadSweep,
    kBiasSweep,
    kLoadTable,
    kBiasTable,
    kPartCount
};

std::string g_buffer;  // the request, or a family's name, a zero byte and its text
std::array<std::string, kPartCount> g_parts;
design::Family g_family;
std::string g_family_name;
bool g_family_loaded = false;

class Request {
  public:
    explicit Request(std::string_view text) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            const std::size_t eq = line.find('=');
            if (eq != std::string_view::npos)
                fields_.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
    }

    [[nodiscard]] std::optional<std::string_view> Text(std::string_view key) const {
        for (const auto& [k, v] : fields_) {
            if (k == key)
                return v;
        }
        return std::nullopt;
    }

    [[nodiscard]] bool Switch(std::string_view key) const { return Text(key) == "1"; }

    // The box's value; a box that holds none is marked with the reason.
    std::optional<double> Quantity(std::string_view key, std::span<const std::string_view> units,
                                   bool positive = false) {
        const auto text = Text(key);
        if (!text || text->find_first_not_of(' ') == std::string_view::npos) {
            Invalid(key, "Введите значение");
            return std::nullopt;
        }
        std::string plain(*text);
        // A decimal comma, as a Russian keyboard gives it, where there is no full stop.
        if (plain.find('.') == std::string::npos) {
            if (const std::size_t comma = plain.find(','); comma != std::string::npos) {
                if (plain.find(',', comma + 1) == std::string::npos)
                    plain[comma] = '.';
            }
        }
        const auto value = design::ParseQuantity(plain, units);
        if (!value) {
            Invalid(key, "Не число: введите, например, 250, 4,7 или 100k");
            return std::nullopt;
        }
        if (positive && !(*value > 0.0)) {
            Invalid(key, "Нужно число больше нуля");
            return std::nullopt;
        }
        return value;
    }

    void Invalid(std::string_view key, std::string_view reason) {
        invalid_.emplace_back(key, reason);
    }

    [[nodiscard]] const std::vector<std::pair<std::string_view, std::string_view>>& Invalids()
        const {
        return invalid_;
    }

  private:
    std::vector<std::pair<std::string_view, std::string_view>> fields_;
    std::vector<std::pair<std::string_view, std::string_view>> invalid_;
};

// FROM:TO:POINTS of a sweep.
std::optional<design::SweepAxis> Axis(Request& r, std::string_view key, design::SweepQuantity q,
                                      std::span<const std::string_view> units) {
    const auto text = r.Text(key);
    if (!text)
        return std::nullopt;
    const std::size_t c1 = text->find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : text->find(':', c1 + 1);
    if (c2 == std::string_view::npos) {
        r.Invalid(key, "Диапазон: ОТ:ДО:ТОЧЕК");
        return std::nullopt;
    }
    const auto from = design::ParseQuantity(text->substr(0, c1), units);
    const auto to = design::ParseQuantity(text->substr(c1 + 1, c2 - c1 - 1), units);
    const std::string_view count = text->substr(c2 + 1);
    std::size_t points = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), points);
    if (!from || !to || error != std::errc() || end != count.data() + count.size() || points < 1 ||
        points > 1000) {
        r.Invalid(key, "Диапазон: ОТ:ДО:ТОЧЕК, от 1 до 1000 точек");
        return std::nullopt;
    }
    return design::SweepAxis{q, *from, *to, points};
}

// Opens the member key of a JSON object: a comma before every member but the first.
void AppendJsonKey(std::string& o, std::string_view key, bool& first) {
    if (!first)
        o += ',';
    first = false;
    AppendJsonString(o, key);
    o += ':';
}

void WriteFigures(std::string& o, const design::StageDesign& d, std::string_view valve) {
    o += "{\"valve\":";
    AppendJsonString(o, valve);
    o += ",\"valid\":";
    o += d.valid ? "true," : "false,";
    design::AppendDesignMembers(o, d);
    o += '}';
}

void WriteSweep(std::string& o, const design::SweepResult& s) {
    o += "{\"least\":";
    if (s.least)
        AppendJsonNumber(o, s.points[*s.least].x);
    else
        o += "null";
    o += '}';
}

// The shortest digits that read back as the same double, as the companion's tables write them.
std::string Plain(double v) {
    std::array<char, 40> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v).ptr;
    std::string text(digits.data(), end);
    return text == "-0" ? "0" : text;
}

// A sweep as the companion's --csv writes it, for a spreadsheet.
void WriteTable(std::string& text, const design::SweepResult& s, bool cathode) {
    const design::SweepQuantity q = s.axes[0].quantity;
    const bool ohms = q == design::SweepQuantity::Load || cathode;
    text += q == design::SweepQuantity::Bias && cathode ? "Rk" : design::SweepName(q);
    text += ohms ? " (\xCE\xA9)," : " (V),";
    text +=
        "valid,\xD0\x9A\xD0\xB3"
        "2 (%),\xD0\x9A\xD0\xB3"
        "3 (%),\xD0\x9A\xD0\xB3"
        "4 (%),"
        "\xD0\x9A\xD0\xB3 (%),THD (%),P (W),Ia0 (mA),Eg0 (V),least,reason\n";
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const design::SweepPoint& p = s.points[i];
        text += Plain(p.x);
        text += ',';
        text += p.valid ? "1" : "0";
        for (const double v : {p.result.Harm2, p.result.Harm3, p.result.Harm4, p.result.HarmTotal,
                               p.thd, p.power, p.ia0, p.eg0}) {
            text += ',';
            if (p.valid)
                text += Plain(v);
        }
        text += ',';
        text += s.least == i ? "1" : "0";
        text += ',';
        if (!p.valid) {
            text += '"';
            text += p.reason;
            text += '"';
        }
        text += '\n';
    }
}

void Run() {
    for (std::string& part : g_parts)
        part.clear();
    Request r(g_buffer);
    design::ValveSource source;
    std::string valve_name;
    if (const auto name = r.Text("valve")) {
        const design::LibraryValve* v = design::FindLibraryValve(*name);
        if (v == nullptr) {
            r.Invalid("valve", "Нет такой лампы в библиотеке");
        } else {
            source.model = v->model;
            source.max_dissipation = v->max_dissipation;
            valve_name = std::string(v->name);
        }
    } else if (const auto curves = r.Text("curves")) {
        if (!g_family_loaded || *curves != g_family_name) {
            r.Invalid("curves", "Откройте файл характеристик");
        } else {
            source.family = &g_family;
            valve_name = g_family_name;
        }
    } else {
        std::array<double, 5> k{};
        constexpr std::array<std::string_view, 5> kKeys = {"mu", "ex", "kg1", "kp", "kvb"};
        bool all = true;
        for (std::size_t i = 0; i < k.size(); ++i) {
            const auto value = r.Quantity(kKeys[i], {}, i < 4);
            all = all && value.has_value();
            k[i] = value.value_or(0.0);
        }
        if (all) {
            const design::KorenParameters model{k[0], k[1], k[2], k[3], k[4], 0.0};
            if (!design::IsValidModel(model)) {
                r.Invalid("kvb", "Нужно число не меньше нуля");
            } else {
                source.model = model;
                // As the companion names a model given by --koren: its numbers as given.
                valve_name = "Koren ";
                for (std::size_t i = 0; i < kKeys.size(); ++i) {
                    if (i > 0)
                        valve_name += ',';
                    valve_name += *r.Text(kKeys[i]);
                }
            }
        }
    }
    design::StageInput input;
    input.transformer = r.Switch("transformer");
    input.push_pull = r.Switch("push_pull");
    input.allow_grid_current = r.Switch("allow_grid_current");
    input.cathode_bias = r.Text("cathode").has_value();
    const auto supply = r.Quantity("supply", kVolts, true);
    const auto load = r.Quantity("load", kOhms, true);
    const auto drive = r.Quantity("drive", kVolts, true);
    std::optional<double> bias;
    if (input.cathode_bias)
        bias = r.Quantity("cathode", kOhms, true);
    else
        bias = r.Quantity("bias", kVolts);
    std::optional<double> winding = 0.0;
    if (input.transformer && r.Text("winding"))
        winding = r.Quantity("winding", kOhms);
    std::optional<double> mismatch = 0.0;
    if (input.push_pull && r.Text("mismatch"))
        mismatch = r.Quantity("mismatch", kPercent);
    const bool ohms_bias = input.cathode_bias;
    auto load_axis = Axis(r, "sweep_load", design::SweepQuantity::Load, kOhms);
    auto bias_axis = Axis(r, "sweep_bias", design::SweepQuantity::Bias,
                          ohms_bias ? std::span<const std::string_view>(kOhms)
                                    : std::span<const std::string_view>(kVolts));
    // The page's own sweeps, around the design: the load from a quarter to four times its
    // value, the bias from twice to a tenth of it (Rk a quarter to four times), 31 points each.
    // sweeps=load or sweeps=bias asks for one of them: the page draws the one in sight within
    // the frame and the other when there is time.
    const std::string_view around = r.Text("sweeps").value_or("");
    if ((around == "1" || around == "load" || around == "bias") && load && bias) {
        constexpr std::size_t kAround = 31;
        if (around != "bias")
            load_axis =
                design::SweepAxis{design::SweepQuantity::Load, *load * 0.25, *load * 4.0, kAround};
        if (around != "load" && ohms_bias)
            bias_axis =
                design::SweepAxis{design::SweepQuantity::Bias, *bias * 0.25, *bias * 4.0, kAround};
        else if (around != "load" && *bias != 0.0)
            bias_axis =
                design::SweepAxis{design::SweepQuantity::Bias, *bias * 2.0, *bias * 0.1, kAround};
    }
    const std::string separator(r.Text("separator").value_or("."));

    std::string& o = g_parts[kFigures];
    if (!r.Invalids().empty()) {
        o += "{\"invalid\":{";
        bool first = true;
        for (const auto& [key, reason] : r.Invalids()) {
            AppendJsonKey(o, key, first);
            AppendJsonString(o, reason);
        }
        o += "}}";
        return;
    }
    input.supply = *supply;
    input.load = *load;
    input.drive = *drive;
    input.bias = input.cathode_bias ? 0.0 : *bias;
    input.cathode_resistance = input.cathode_bias ? *bias : 0.0;
    input.winding_resistance = *winding;
    input.mismatch_percent = *mismatch;

    const design::StageDesign d = design::DesignStage(source, input, separator);
    WriteFigures(o, d, valve_name);
    if (d.valid && d.status == PassStatus::Shown)
        harmcalc::plot::AppendCharacteristicsPicture(g_parts[kCharacteristics], d, valve_name,
                                                     separator);
    o.pop_back();
    // The boxes' values as read, for the page's sweeps around them and its project file.
    o += ",\"values\":{\"supply\":";
    AppendJsonNumber(o, input.supply);
    o += ",\"drive\":";
    AppendJsonNumber(o, input.drive);
    o += ",\"winding\":";
    AppendJsonNumber(o, input.winding_resistance);
    o += ",\"mismatch\":";
    AppendJsonNumber(o, input.mismatch_percent);
    o += ",\"load\":";
    AppendJsonNumber(o, input.load);
    o += ",\"bias\":";
    AppendJsonNumber(o, input.bias);
    o += ",\"cathode\":";
    AppendJsonNumber(o, input.cathode_resistance);
    if (source.model && !r.Text("valve")) {
        const std::array<std::pair<std::string_view, double>, 5> k = {{{"mu", source.model->mu},
                                                                       {"ex", source.model->ex},
                                                                       {"kg1", source.model->kg1},
                                                                       {"kp", source.model->kp},
                                                                       {"kvb", source.model->kvb}}};
        for (const auto& [key, value] : k) {
            o += ",\"";
            o += key;
            o += "\":";
            AppendJsonNumber(o, value);
        }
    }
    o += "},\"sweeps\":{";
    bool first = true;
    for (const auto& [axis, part, table, name] :
         {std::tuple{load_axis, kLoadSweep, kLoadTable, std::string_view("load")},
          std::tuple{bias_axis, kBiasSweep, kBiasTable, std::string_view("bias")}}) {
        if (!axis)
            continue;
        const design::SweepResult s = design::Sweep(source, input, {*axis}, std::nullopt);
        const bool ohms = name == "load" || ohms_bias;
        harmcalc::plot::AppendSweepPicture(
            g_parts[part], s,
            name == "bias" && ohms_bias ? "Rk" : design::SweepName(axis->quantity),
            ohms ? "Ом" : "В", valve_name, separator);
        WriteTable(g_parts[table], s, ohms_bias);
        AppendJsonKey(o, name, first);
        WriteSweep(o, s);
    }
    o += "}}";
}

}  // namespace

extern "C" {

// The design core keeps a thread's tables; the page has one thread, which never ends, so their
// destructors need not be registered (wasi-libc without threads has no registry for them).
int __cxa_thread_atexit(void (*)(void*), void*, void*) {
    return 0;
}

// The buffer of a request or a family, of the given size, for the page to fill.
__attribute__((export_name("harmcalc_designer_buffer"))) char* harmcalc_designer_buffer(
    std::size_t size) {
    g_buffer.assign(size, '\0');
    return g_buffer.data();
}

// Reads the family in the buffer (its name, a zero byte, the file's text); the figures part
// holds {"curves": count} or {"error": "NAME:LINE:COLUMN: reason"}. A faulty file leaves the
// family read before it.
__attribute__((export_name("harmcalc_designer_curves"))) void harmcalc_designer_curves() {
    for (std::string& part : g_parts)
        part.clear();
    const std::size_t zero = g_buffer.find('\0');
    const std::string name = g_buffer.substr(0, zero);
    const std::string_view text = zero == std::string::npos
                                      ? std::string_view()
                                      : std::string_view(g_buffer).substr(zero + 1);
    auto read = design::ReadFamily(text);
    std::string& o = g_parts[kFigures];
    if (const auto* e = std::get_if<design::CurveFileError>(&read)) {
        o += "{\"error\":";
        AppendJsonString(o, design::FormatCurveFileError(name, *e));
        o += '}';
        return;
    }
    g_family = std::get<design::Family>(std::move(read));
    g_family_name = name;
    g_family_loaded = true;
    o += "{\"curves\":";
    o += std::to_string(g_family.curves.size());
    o += '}';
}

// Designs the stage of the request in the buffer.
__attribute__((export_name("harmcalc_designer_run"))) void harmcalc_designer_run() {
    Run();
}

__attribute__((export_name("harmcalc_designer_part"))) const char* harmcalc_designer_part(
    std::size_t part) {
    return part < kPartCount ? g_parts[part].data() : nullptr;
}

__attribute__((export_name("harmcalc_designer_part_size"))) std::size_t harmcalc_designer_part_size(
    std::size_t part) {
    return part < kPartCount ? g_parts[part].size() : 0;
}

// The library, one valve a line: name, aliases, max dissipation.
__attribute__((export_name("harmcalc_designer_library"))) void harmcalc_designer_library() {
    std::string& o = g_parts[kFigures];
    o.clear();
    o += '[';
    for (std::size_t i = 0; i < design::kValveLibrary.size(); ++i) {
        const design::LibraryValve& v = design::kValveLibrary[i];
        if (i > 0)
            o += ',';
        o += "{\"name\":";
        AppendJsonString(o, v.name);
        o += ",\"aliases\":";
        AppendJsonString(o, v.aliases);
        o += ",\"max_dissipation\":";
        AppendJsonNumber(o, v.max_dissipation);
        o += '}';
    }
    o += ']';
}
}
