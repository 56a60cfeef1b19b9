#include "design/design_json.h"

#include <array>
#include <string_view>

#include "calc/pass.h"
#include "common/json_text.h"

namespace harmcalc::design {

void AppendDesignMembers(std::string& o, const StageDesign& d) {
    o += "\"status\":";
    AppendJsonString(o, d.valid ? StatusWord(d.status) : "refused");
    if (!d.valid) {
        o += ",\"message\":";
        AppendJsonString(o, d.refusal);
        return;
    }
    const auto member = [&](std::string_view name, double value) {
        o += ",\"";
        o += name;
        o += "\":";
        AppendJsonNumber(o, value);
    };
    o += ",\"push_pull\":";
    o += d.push_pull ? "true" : "false";
    member("Ua0", d.ua0);
    member("Ia0", d.ia0);
    member("Eg0", d.eg0);
    o += ",\"ordinates\":[";
    const std::array<double, 5> ord = {d.ordinates.Iamax, d.ordinates.Ia1, d.ordinates.Ia0,
                                       d.ordinates.Ia2, d.ordinates.Iamin};
    for (std::size_t i = 0; i < ord.size(); ++i) {
        if (i > 0)
            o += ',';
        AppendJsonNumber(o, ord[i]);
    }
    o += "],\"grids\":[";
    for (std::size_t i = 0; i < d.grids.size(); ++i) {
        if (i > 0)
            o += ',';
        AppendJsonNumber(o, d.grids[i]);
    }
    o += "],\"anode_voltages\":[";
    for (std::size_t i = 0; i < d.anode_voltages.size(); ++i) {
        if (i > 0)
            o += ',';
        AppendJsonNumber(o, d.anode_voltages[i]);
    }
    o += "],\"texts\":";
    if (d.status == PassStatus::Shown) {
        o += '[';
        for (std::size_t i = 0; i < d.texts.size(); ++i) {
            if (i > 0)
                o += ',';
            AppendJsonString(o, d.texts[i]);
        }
        o += ']';
    } else {
        o += "null";
    }
    member("Harm2", d.result.Harm2);
    member("Harm3", d.result.Harm3);
    member("Harm4", d.result.Harm4);
    member("HarmTotal", d.result.HarmTotal);
    member("ua_swing", d.ua_swing);
    member("gain", d.gain);
    member("power", d.power);
    member("dissipation", d.dissipation);
    o += ",\"fourier\":";
    if (d.fourier) {
        o += "{\"thd\":";
        AppendJsonNumber(o, d.thd);
        o += ",\"harmonics\":[";
        for (std::size_t n = 2; n <= design::kFourierHarmonics; ++n) {
            if (n > 2)
                o += ',';
            AppendJsonNumber(o, d.harmonic[n]);
        }
        o += "],\"method_error\":";
        AppendJsonNumber(o, d.method_error);
        o += ",\"beyond_fourth\":";
        AppendJsonNumber(o, d.beyond_fourth);
        o += '}';
    } else {
        o += "null";
    }
    if (d.push_pull) {
        o += ",\"arm_ordinates\":[";
        for (std::size_t i = 0; i < 3; ++i) {
            if (i > 0)
                o += ',';
            AppendJsonNumber(o, d.arm_ordinates[i]);
        }
        o += "],\"asymmetry_percent\":";
        o += d.asymmetry_row < 0 ? std::string("null") : std::to_string(d.asymmetry_row + 1);
    }
    o += ",\"warnings\":[";
    for (std::size_t i = 0; i < d.warnings.size(); ++i) {
        if (i > 0)
            o += ',';
        AppendJsonString(o, d.warnings[i]);
    }
    o += ']';
}

}  // namespace harmcalc::design
