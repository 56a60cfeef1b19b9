#include "design/stage_design.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "design/valve.h"
#include "tests/design/stage_inputs.h"
#include "tests/design/temp_dir.h"
#include "tests/test_names.h"

// The designer's physics against an independent simulator: ngspice runs the same Koren model as
// a behavioural current source on the same load line. Its DC sweep gives the five ordinates, its
// .four on a sine-driven transient the harmonics.

namespace harmcalc::design {
namespace {

using harmcalc::testing_support::PrintTo;
using harmcalc::testing_support::Stage;
using harmcalc::testing_support::TempDir;

std::string Number(double v) {
    std::array<char, 40> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v).ptr;
    return std::string(digits.data(), end);
}

// ngspice in batch mode on the netlist, in a folder of its own; its standard output.
std::string RunNgspice(const TempDir& dir, const std::string& name, const std::string& netlist) {
    const auto input = dir.Path() / (name + ".cir");
    const auto output = dir.Path() / (name + ".out");
    std::ofstream(input) << netlist;
    const std::string command = "cd '" + dir.Path().string() + "' && " HARMCALC_NGSPICE " -b '" +
                                input.string() + "' > '" + output.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << netlist;
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The values of "name = value" lines that print writes.
std::map<std::string, double> PrintedValues(const std::string& text) {
    std::map<std::string, double> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find(" = ");
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq);
        name.erase(0, name.find_first_not_of(' '));
        values[name] = std::strtod(line.c_str() + eq + 3, nullptr);
    }
    return values;
}

// The second column of a wrdata file, one value a line.
std::vector<double> DataColumn(const std::filesystem::path& file) {
    std::vector<double> column;
    std::ifstream in(file);
    for (double x = 0.0, y = 0.0; in >> x >> y;)
        column.push_back(y);
    return column;
}

struct Fourier {
    double thd = 0.0;
    std::array<double, 11> normalized{};  // percent of the fundamental
};

std::optional<Fourier> FourierOf(const std::string& text) {
    Fourier f;
    const auto thd = text.find("THD: ");
    if (thd == std::string::npos)
        return std::nullopt;
    f.thd = std::strtod(text.c_str() + thd + 5, nullptr);
    std::istringstream lines(text.substr(thd));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream row(line);
        int n = 0;
        double frequency = 0.0;
        double magnitude = 0.0;
        double phase = 0.0;
        double norm = 0.0;
        if (row >> n >> frequency >> magnitude >> phase >> norm && n >= 0 && n <= 10)
            f.normalized[static_cast<std::size_t>(n)] = norm * 100.0;
    }
    return f;
}

// Koren's model as ngspice functions of the anode-cathode and grid-cathode voltages, current
// in amperes, scaled for a mismatched arm.
std::string ModelLines(const KorenParameters& p) {
    return ".func e1(va,vg) {va/" + Number(p.kp) + "*ln(1+exp(" + Number(p.kp) + "*(1/" +
           Number(p.mu) + "+(vg+" + Number(p.vct) + ")/sqrt(" + Number(p.kvb) +
           "+va*va))))}\n.func ia(va,vg) {2*pwr(uramp(e1(va,vg))," + Number(p.ex) + ")/" +
           Number(p.kg1) + "}\n";
}

constexpr std::string_view kTight = ".options reltol=1e-12 abstol=1e-18 vntol=1e-12 gmin=1e-30\n";
constexpr std::string_view kTransient = ".options reltol=1e-9 abstol=1e-15 vntol=1e-9\n";

struct OracleRow {
    std::string name;
    std::string valve;
    StageInput input;
    bool class_a = true;
    bool warns = false;  // the method's own error beyond a tenth of the total
};

class Oracle : public ::testing::TestWithParam<OracleRow> {};

StageInput Transformer(StageInput in, double winding) {
    in.transformer = true;
    in.winding_resistance = winding;
    return in;
}

StageInput Cathode(StageInput in, double rk) {
    in.cathode_bias = true;
    in.cathode_resistance = rk;
    return in;
}

StageInput PushPull(StageInput in, double mismatch) {
    in.push_pull = true;
    in.transformer = true;
    in.mismatch_percent = mismatch;
    return in;
}

struct Simulated {
    std::array<double, 5> ordinates{};  // mA, in the order Iamax .. Iamin
    Fourier fourier;
};

// A single-ended stage: first its quiescent point on the DC circuit, then the dynamic line
// through that point (a source of the line's end behind Ra) swept at the five grid voltages and
// driven by a 1 kHz sine.
Simulated SimulateSingleEnded(const TempDir& dir, const KorenParameters& p, const StageInput& in) {
    const double rdc = in.transformer ? in.winding_resistance : in.load;
    std::string dc = "* quiescent\n" + ModelLines(p) + "Vb b 0 DC " + Number(in.supply) + "\n";
    dc += rdc > 0.0 ? "Rdc b a " + Number(rdc) + "\n" : "Vdc b a DC 0\n";
    dc += "Vm a am 0\nB1 am k I=ia(v(am,k),v(g,k))\n";
    dc += in.cathode_bias ? "Rk k 0 " + Number(in.cathode_resistance) + "\nVg g 0 DC 0\n"
                          : "Vk k 0 DC 0\nVg g 0 DC " + Number(in.bias) + "\n";
    dc += std::string(kTight) +
          ".control\nset numdgt=17\nop\nprint v(am,k) i(vm) v(g,k)\nquit 0\n.endc\n.end\n";
    const auto op = PrintedValues(RunNgspice(dir, "dc", dc));
    const double ua0 = op.at("v(am,k)");
    const double ia0 = op.at("i(vm)");
    const double eg0 = op.at("v(g,k)");
    const double end = ua0 + ia0 * in.load;

    const std::string line = ModelLines(p) + "Ve e 0 DC " + Number(end) + "\nRa e a " +
                             Number(in.load) + "\nVm a am 0\nB1 am 0 I=ia(v(am),v(g))\n";
    const std::string sweep =
        "* ordinates\n" + line + "Vg g 0 DC " + Number(eg0) + "\n" + std::string(kTight) +
        ".control\nset numdgt=17\ndc Vg " + Number(eg0 - in.drive) + " " + Number(eg0 + in.drive) +
        " " + Number(in.drive / 2.0) + "\nwrdata ordinates.txt i(vm)\nquit 0\n.endc\n.end\n";
    (void)RunNgspice(dir, "sweep", sweep);
    Simulated s;
    const auto column = DataColumn(dir.Path() / "ordinates.txt");
    EXPECT_EQ(column.size(), 5u);
    for (std::size_t i = 0; i < 5 && i < column.size(); ++i)
        s.ordinates[4 - i] = column[i] * 1000.0;
    const std::string transient = "* harmonics\n" + line + "Vg g 0 DC " + Number(eg0) + " SIN(" +
                                  Number(eg0) + " " + Number(in.drive) + " 1k)\n" +
                                  std::string(kTransient) +
                                  ".control\nset numdgt=10\nset nfreqs=11\nset fourgridsize=8192\n"
                                  "tran 0.5u 2m 0 0.5u\nfourier 1k i(vm)\nquit 0\n.endc\n.end\n";
    const auto f = FourierOf(RunNgspice(dir, "four", transient));
    EXPECT_TRUE(f);
    if (f)
        s.fourier = *f;
    return s;
}

// A push-pull pair: both anodes at Ua0 for the quiescent unbalance, then the composite line
// ua1,2 = Ua0 -+ (Raa/4)(i1 - i2 - ic0) as behavioural sources on the arms' own currents.
Simulated SimulatePushPull(const TempDir& dir, const KorenParameters& p, const StageInput& in,
                           double ua0) {
    const double k = 1.0 + in.mismatch_percent / 100.0;
    const std::string arms = ModelLines(p) + "Vm1 a1 a1m 0\nB1 a1m 0 I=ia(v(a1m),v(g1))\n" +
                             "Vm2 a2 a2m 0\nB2 a2m 0 I=" + Number(k) + "*ia(v(a2m),v(g2))\n" +
                             "Bg1 g1 0 V=" + Number(in.bias) +
                             "+v(d)\nBg2 g2 0 V=" + Number(in.bias) + "-v(d)\n";
    const std::string dc =
        "* quiescent\n" + arms + "Va1 a1 0 DC " + Number(ua0) + "\nVa2 a2 0 DC " + Number(ua0) +
        "\nVd d 0 DC 0\n" + std::string(kTight) +
        ".control\nset numdgt=17\nop\nprint i(vm1) i(vm2)\nquit 0\n.endc\n.end\n";
    const auto op = PrintedValues(RunNgspice(dir, "ppdc", dc));
    const double ic0 = op.at("i(vm1)") - op.at("i(vm2)");
    const std::string r4 = Number(in.load / 4.0);
    const std::string line = arms + "Ba1 a1 0 V=" + Number(ua0) + "-" + r4 + "*(i(vm1)-i(vm2)-(" +
                             Number(ic0) + "))\nBa2 a2 0 V=" + Number(ua0) + "+" + r4 +
                             "*(i(vm1)-i(vm2)-(" + Number(ic0) + "))\n";
    const std::string sweep =
        "* ordinates\n" + line + "Vd d 0 DC 0\n" + std::string(kTight) +
        ".control\nset numdgt=17\ndc Vd " + Number(-in.drive) + " " + Number(in.drive) + " " +
        Number(in.drive / 2.0) +
        "\nlet ic = i(vm1) - i(vm2)\nwrdata ordinates.txt ic\nquit 0\n.endc\n.end\n";
    (void)RunNgspice(dir, "ppsweep", sweep);
    Simulated s;
    const auto column = DataColumn(dir.Path() / "ordinates.txt");
    EXPECT_EQ(column.size(), 5u);
    for (std::size_t i = 0; i < 5 && i < column.size(); ++i)
        s.ordinates[4 - i] = column[i] * 1000.0;
    const std::string transient =
        "* harmonics\n" + line + "Vd d 0 DC 0 SIN(0 " + Number(in.drive) + " 1k)\n" +
        std::string(kTransient) +
        ".control\nset numdgt=10\nset nfreqs=11\nset fourgridsize=8192\n"
        "tran 0.5u 2m 0 0.5u\nlet ic = i(vm1) - i(vm2)\nfourier 1k ic\nquit 0\n.endc\n.end\n";
    const auto f = FourierOf(RunNgspice(dir, "ppfour", transient));
    EXPECT_TRUE(f);
    if (f)
        s.fourier = *f;
    return s;
}

TEST_P(Oracle, AgreesWithNgspice) {
    const OracleRow& row = GetParam();
    const LibraryValve& v = *FindLibraryValve(row.valve);
    const ValveSource source{v.model, nullptr, v.max_dissipation};
    const StageDesign d = DesignStage(source, row.input, ".");
    ASSERT_TRUE(d.valid) << d.refusal;
    ASSERT_TRUE(d.fourier);
    const TempDir dir("oracle");
    ASSERT_FALSE(dir.Path().empty());
    const Simulated s = row.input.push_pull ? SimulatePushPull(dir, v.model, row.input, d.ua0)
                                            : SimulateSingleEnded(dir, v.model, row.input);
    const std::array<double, 5> ours = {d.ordinates.Iamax, d.ordinates.Ia1, d.ordinates.Ia0,
                                        d.ordinates.Ia2, d.ordinates.Iamin};
    // The push-pull pair's composite quiescent current is zero when matched: compared to the
    // swing instead.
    const double scale = std::fabs(ours[0] - ours[4]);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(ours[i], s.ordinates[i], 1e-6 * std::max(std::fabs(ours[i]), 1e-3 * scale))
            << "ordinate " << i;
    }
    // The five-ordinate method against the simulator's harmonics: close in class A, and the
    // direct analysis close everywhere.
    if (row.class_a) {
        EXPECT_NEAR(d.result.Harm2, s.fourier.normalized[2], 0.02);
        EXPECT_NEAR(d.result.Harm3, s.fourier.normalized[3], 0.02);
        EXPECT_NEAR(d.result.HarmTotal, s.fourier.thd, 0.02);
    }
    EXPECT_NEAR(d.thd, s.fourier.thd, 0.05);
    for (std::size_t n = 2; n <= 6; ++n)
        EXPECT_NEAR(d.harmonic[n], s.fourier.normalized[n], 0.01) << "H" << n;
    EXPECT_EQ(d.method_warning, row.warns);
    EXPECT_NEAR(d.method_error, s.fourier.thd - d.result.HarmTotal, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Design, Oracle,
    ::testing::Values(
        OracleRow{"SmallSignalEcc83", "12AX7", Stage(300, 100e3, -1.5, 1.0)},
        OracleRow{"SmallSignalEcc82", "12AU7", Stage(300, 22e3, -8, 4)},
        OracleRow{"PowerTriodeTransformer", "300B", Transformer(Stage(350, 3000, -70, 30), 80)},
        OracleRow{"BiasFixedLow", "12AX7", Stage(300, 100e3, -1.0, 0.5)},
        OracleRow{"BiasFixedHigh", "12AX7", Stage(300, 100e3, -2.0, 0.5)},
        OracleRow{"BiasCathode", "12AX7", Cathode(Stage(300, 100e3, 0, 0.5), 1500)},
        OracleRow{"DriveSmall", "6SN7", Stage(250, 47e3, -6, 1)},
        OracleRow{"DriveMiddle", "6SN7", Stage(250, 47e3, -6, 3)},
        OracleRow{"DriveLarge", "6SN7", Stage(250, 47e3, -6, 5.5), false},
        OracleRow{"PushPullMatched", "300B", PushPull(Stage(400, 5000, -80, 50), 0)},
        OracleRow{"PushPullMismatched", "300B", PushPull(Stage(400, 5000, -80, 50), 5)},
        OracleRow{"PushPullClassAB", "2A3", PushPull(Stage(300, 3000, -62, 60), 0), false, true}),
    testing_support::ByName());

}  // namespace
}  // namespace harmcalc::design
