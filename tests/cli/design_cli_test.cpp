// The design subcommand as a script sees it, run as a real process (and, in the cross build,
// against the Windows build under Wine).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/test_names.h"

namespace {

using namespace harmcalc::cli_testing;
using harmcalc::testing_support::PrintTo;

// The output's "name<TAB>value" lines.
std::map<std::string, std::string> Fields(const std::string& out) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            fields[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return fields;
}

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

struct DesignRow {
    std::string name;
    std::string args;
    std::string total;        // Кг as shown
    std::string prefix = "";  // of the ordinates' names: "composite " for push-pull
};

class Designs : public ::testing::TestWithParam<DesignRow> {};

// The five ordinates printed, typed into se, give the same four results to the last character.
TEST_P(Designs, GiveWhatSeGivesForTheirOrdinates) {
    const DesignRow& row = GetParam();
    for (const char* locale : {"C", "ru_RU.UTF-8"}) {
        const ProcessRun run = RunCli("design " + row.args, "", locale);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto f = Fields(run.out);
        std::string se = "se";
        for (const char* name : {"Iamax", "Ia1", "Ia0", "Ia2", "Iamin"})
            se += " " + f.at(row.prefix + name + " (mA)");
        const ProcessRun typed = RunCli(se, "", locale);
        ASSERT_EQ(typed.status, 0) << typed.err;
        const std::string results =
            Results(f.at("Кг2 (%)"), f.at("Кг3 (%)"), f.at("Кг4 (%)"), f.at("Кг (%)"));
        EXPECT_EQ(typed.out, results) << se;
        if (std::string(locale) == "C") {
            EXPECT_EQ(f.at("Кг (%)"), row.total);
        }
        EXPECT_NE(f.find("THD (%)"), f.end());
        EXPECT_NE(f.find("H10 (%)"), f.end());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Design, Designs,
    ::testing::Values(
        DesignRow{"WorkedExample", "--valve 12AX7 --supply 300 --load 100k --bias -1.5 --drive 1",
                  "2.93"},
        DesignRow{"PrefixesAndUnits",
                  "--valve=ecc83 --supply 300V --load 0.1M --bias=-1.5V --drive 1000mV", "2.93"},
        DesignRow{"CathodeBias",
                  "--koren 98.11,1.459,1734.7,754.39,119.9,0.5 --supply 300 --load 100k "
                  "--cathode 1k5 --drive 0.5",
                  "1.47"},
        DesignRow{"PowerTriode",
                  "--valve 300B --transformer --winding 80 --supply 350 --load 3k --bias -70 "
                  "--drive 30",
                  "1.36"},
        DesignRow{"PushPull",
                  "--valve 300B --push-pull --transformer --supply 400 --load 5k --bias -80 "
                  "--drive 50 --mismatch 5",
                  "0.14", "composite "}),
    harmcalc::testing_support::ByName());

TEST(Design, PushPullCarriesTheArmsOrdinatesForTheWindow) {
    const ProcessRun run = RunCli(
        "design --valve 2A3 --push-pull --transformer --supply 300 --load 5k --bias -45 --drive "
        "30 --mismatch 3.4");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto f = Fields(run.out);
    EXPECT_EQ(f.at("asymmetry (%)"), "3");
    const ProcessRun pp = RunCli("pp " + f.at("arm Iamax (mA)") + " " + f.at("arm Ia1 (mA)") + " " +
                                 f.at("arm Ia0 (mA)") + " 3");
    EXPECT_EQ(pp.status, 0) << pp.err;
}

TEST(Design, WarnsOnStandardErrorWhereTheMethodFallsShort) {
    const ProcessRun run = RunCli(
        "design --valve 2A3 --push-pull --transformer --supply 300 --load 3k --bias -62 --drive "
        "60");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("harmcalc-cli: warning: метод пяти ординат здесь занижает искажения: H"),
              std::string::npos)
        << run.err;
    const ProcessRun json = RunCli(
        "design --json --valve 2A3 --push-pull --transformer --supply 300 --load 3k --bias -62 "
        "--drive 60");
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(json.out.rfind("{\"status\":\"shown\"", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("\"warnings\":[\"метод пяти ординат"), std::string::npos);
    EXPECT_EQ(json.out.back(), '\n');
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);
}

struct ErrorRow {
    std::string name;
    std::string args;
    int status = 2;
    std::string message;  // the first line of standard error
};

class DesignErrors : public ::testing::TestWithParam<ErrorRow> {};

TEST_P(DesignErrors, ExitWithTheirStatusAndReason) {
    const ProcessRun run = RunCli("design " + GetParam().args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), GetParam().message);
    EXPECT_EQ(run.out, "");
}

constexpr const char* kStage = " --supply 300 --load 100k --bias -1.5 --drive 1";

INSTANTIATE_TEST_SUITE_P(
    Design, DesignErrors,
    ::testing::Values(
        ErrorRow{"UnknownOption", std::string("--valve 12AX7 --frobnicate") + kStage, 2,
                 "harmcalc-cli: unknown option '--frobnicate'"},
        ErrorRow{"NotAValue", "--valve 12AX7 --supply 300 --load 10x --bias -1.5 --drive 1", 2,
                 "harmcalc-cli: --load: not a value: '10x'"},
        ErrorRow{"WrongUnit", "--valve 12AX7 --supply 300 --load 100kV --bias -1.5 --drive 1", 2,
                 "harmcalc-cli: --load: not a value: '100kV'"},
        ErrorRow{"NoValve", std::string(kStage).substr(1), 2,
                 "harmcalc-cli: exactly one of --valve, --koren and --curves is needed"},
        ErrorRow{"UnknownValve", std::string("--valve EL34") + kStage, 2,
                 "harmcalc-cli: unknown valve 'EL34' (see --list-valves)"},
        ErrorRow{"BothBiases", std::string("--valve 12AX7 --cathode 1k") + kStage, 2,
                 "harmcalc-cli: --bias and --cathode exclude each other"},
        ErrorRow{"MissingValue", "--valve 12AX7 --supply", 2,
                 "harmcalc-cli: --supply needs a value"},
        ErrorRow{"BadSweep", std::string("--valve 12AX7 --sweep load=1k:2k") + kStage, 2,
                 "harmcalc-cli: --sweep takes NAME=FROM:TO:POINTS with NAME load, bias, drive or "
                 "supply and 1 to 100000 points: 'load=1k:2k'"},
        ErrorRow{"GridWithoutTwoSweeps",
                 std::string("--valve 12AX7 --sweep load=1k:2k:3 --grid") + kStage, 2,
                 "harmcalc-cli: --grid needs two --sweep"},
        ErrorRow{"BadKoren", std::string("--koren 1,2,3") + kStage, 2,
                 "harmcalc-cli: --koren takes MU,EX,KG1,KP,KVB[,VCT], mu, ex, kg1 and kp "
                 "positive: '1,2,3'"},
        ErrorRow{"PositiveGrid", "--valve 12AX7 --supply 300 --load 100k --bias -1 --drive 1.5", 1,
                 "harmcalc-cli: the drive reaches a positive grid voltage (Ug = 0.5 V): grid "
                 "current flows and the anode curves no longer hold; allow it explicitly to go "
                 "on"},
        ErrorRow{"MissingCurves", std::string("--curves /nonexistent/curves.csv") + kStage, 1,
                 "harmcalc-cli: /nonexistent/curves.csv: No such file or directory"}),
    harmcalc::testing_support::ByName());

TEST(Design, CurvesFileFaultNamesItsPlace) {
    const ProcessRun run =
        RunCli("design --curves - --supply 300 --load 100k --bias -1 --drive 0.5",
               "Ua;0;-1;-2\n0;0;0;0\n100;1,5;O,25;0\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "harmcalc-cli: <stdin>:3:9: not a number: 'O,25'\n");
    EXPECT_EQ(run.out, "");
}

TEST(Design, ReadsARussianSpreadsheetsCurves) {
    std::string csv = "\xEF\xBB\xBFUa, В;0 В;-1 В;-2 В;-3 В\r\n";
    // A made-up triode, Ia = k (Ua/20 + Ug)^1.5, every 20 V.
    for (int ua = 0; ua <= 400; ua += 20) {
        csv += std::to_string(ua);
        for (int g = 0; g >= -3; --g) {
            const double e = ua / 20.0 + g;
            std::string cell = std::to_string(e > 0 ? 0.05 * e * std::sqrt(e) : 0.0);
            std::replace(cell.begin(), cell.end(), '.', ',');
            csv += ";" + cell;
        }
        csv += "\r\n";
    }
    const ProcessRun run =
        RunCli("design --curves - --supply 300 --load 47k --bias -1.5 --drive 1", csv);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto f = Fields(run.out);
    EXPECT_NE(f.at("Кг (%)"), "");
}

TEST(Design, SweepsAsTableCsvJsonLinesAndGrid) {
    const std::string stage =
        " --valve 300B --transformer --supply 350 --load 3k --bias -70 --drive 30";
    const ProcessRun tsv = RunCli("design --sweep load=1.5k:6k:4" + stage);
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    std::istringstream lines(tsv.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header,
              "load (Ω)\tvalid\tКг2 (%)\tКг3 (%)\tКг4 (%)\tКг (%)\tTHD (%)\tP (W)\tIa0 (mA)\tEg0 "
              "(V)\tleast\treason");
    EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), 5);
    EXPECT_NE(tsv.out.find("\n6000\t1\t"), std::string::npos);

    const ProcessRun csv = RunCli("design --csv --sweep load=1.5k:6k:4" + stage);
    ASSERT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out.rfind("load (Ω),valid,Кг2 (%)", 0), 0u);

    const ProcessRun json = RunCli("design --json --sweep load=1.5k:6k:4 --min-power 1.5" + stage);
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 4);
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '{'), 4);
    // The least Кг with at least 1.5 W is the 3 kΩ point; the 6 kΩ one gives less power.
    EXPECT_NE(json.out.find("{\"load\":3000.0,\"valid\":true"), std::string::npos) << json.out;
    const auto least = json.out.find("\"least\":true");
    ASSERT_NE(least, std::string::npos);
    EXPECT_EQ(json.out.rfind("{\"load\":3000.0", least), json.out.find("{\"load\":3000.0"));

    const ProcessRun grid =
        RunCli("design --sweep load=1.5k:6k:4 --sweep bias=-80:-60:3 --grid" + stage);
    ASSERT_EQ(grid.status, 0);
    EXPECT_EQ(grid.out.rfind("Кг (%): bias (V) \\ load (Ω)\t1500\t3000\t4500\t6000\n-80\t", 0), 0u)
        << grid.out;
    EXPECT_EQ(std::count(grid.out.begin(), grid.out.end(), '\n'), 4);
}

TEST(Design, PlotIsWrittenWholeOrNotAtAll) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("harmcalc-design-plot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "stage.svg").string();
    const ProcessRun run = RunCli("design --plot " + Quote(file) + " --valve 12AX7" + kStage);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = ReadFile(file);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("id=\"ordinate-Iamax\""), std::string::npos);
    const ProcessRun sweep =
        RunCli("design --plot " + Quote(file) + " --sweep load=20k:500k:20 --valve 12AX7" + kStage);
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    EXPECT_NE(ReadFile(file).find("id=\"least\""), std::string::npos);
    const ProcessRun missing = RunCli("design --plot " + Quote((dir / "no" / "such.svg").string()) +
                                      " --valve 12AX7" + kStage);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++names;
    EXPECT_EQ(names, 1u);
    std::filesystem::remove_all(dir);
}

TEST(Design, HelpAndValveList) {
    const ProcessRun help = RunCli("design --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: harmcalc-cli design", 0), 0u);
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
    const ProcessRun list = RunCli("design --list-valves");
    EXPECT_EQ(list.status, 0);
    for (const char* name : {"ECC83", "ECC82", "6SN7", "6Н8С", "2A3", "300B"})
        EXPECT_NE(list.out.find(std::string("\n") + name + "\t"), std::string::npos) << name;
    const ProcessRun top = RunCli("--help");
    EXPECT_NE(top.out.find("harmcalc-cli design OPTION..."), std::string::npos);
}

}  // namespace

namespace {

// A project file stands for its options: the same output as typing them, a curves file found
// beside it, and its faults at their place.
TEST(DesignProject, GivesWhatItsOptionsGive) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("harmcalc-design-project-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "curves.csv") << "Ua;0;-1;-2;-3\n0;0;0;0;0\n100;2;1;0,3;0\n"
                                         "200;5;3,5;2;1\n300;9;7;5;3\n400;14;11;8,5;6\n";
    std::ofstream(dir / "p.json") << "{\"curves\": \"curves.csv\", \"supply\": 300,\n"
                                     " \"load\": \"47k\", \"bias\": -1.5, \"drive\": 1,\n"
                                     " \"transformer\": false, \"sweeps\": []}\n";
    const ProcessRun project = RunCli("design --project " + Quote((dir / "p.json").string()));
    const ProcessRun typed = RunCli("design --curves " + Quote((dir / "curves.csv").string()) +
                                    " --supply 300 --load 47k --bias -1.5 --drive 1");
    ASSERT_EQ(project.status, 0) << project.err;
    EXPECT_EQ(project.out, typed.out);
    // Options after it override its values.
    const ProcessRun overridden =
        RunCli("design --project " + Quote((dir / "p.json").string()) + " --drive 0.5");
    ASSERT_EQ(overridden.status, 0) << overridden.err;
    EXPECT_NE(overridden.out, project.out);
    EXPECT_NE(Fields(overridden.out).at("Кг (%)"), "0");

    std::ofstream(dir / "bad.json") << "{\"valve\": \"12AX7\", \"supply\": 300,\n \"lod\": 3}\n";
    const ProcessRun bad = RunCli("design --project " + Quote((dir / "bad.json").string()));
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err,
              "harmcalc-cli: " + (dir / "bad.json").string() + ":2:2: unknown member \"lod\"\n");
    std::ofstream(dir / "switch.json") << "{\"transformer\": 1}";
    const ProcessRun sw = RunCli("design --project " + Quote((dir / "switch.json").string()));
    EXPECT_EQ(sw.status, 1);
    EXPECT_NE(sw.err.find(":1:17: \"transformer\" takes true or false"), std::string::npos)
        << sw.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
