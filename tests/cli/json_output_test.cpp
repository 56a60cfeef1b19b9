// The JSON Lines output read back by a real parser.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "calc/harmonics.h"
#include "calc/push_pull.h"
#include "tests/cli/run_cli.h"

namespace {

using namespace harmcalc::cli_testing;
using harmcalc::testing_support::PrintTo;

// JSON Lines read back by a real parser: python3 prints each member on a line of its own,
// floats with repr (the shortest round-trip form), so that doubles compare bit for bit, and
// any number it reads as an integer marked as one.
using JsonObject = std::map<std::string, std::string>;

std::vector<JsonObject> ParsedJson(const std::string& json_lines) {
    const auto dir = ScratchDirectory();
    const auto in = dir / "json", out = dir / "parsed";
    std::ofstream(in, std::ios::binary) << json_lines;
    const std::string command =
        "python3 -c \"import json, sys\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    for k, v in json.loads(line).items():\n"
        "        if isinstance(v, float): print(k, repr(v))\n"
        "        elif isinstance(v, int) and not isinstance(v, bool): print(k, 'integer', v)\n"
        "        else: print(k, json.dumps(v, ensure_ascii=False))\n"
        "    print('--')\" '" +
        in.string() + "' >'" + out.string() + "'";
    const int status = ExitStatus(std::system(command.c_str()));
    std::vector<JsonObject> objects(1);
    std::istringstream parsed(ReadFile(out));
    for (std::string line; std::getline(parsed, line);) {
        if (line == "--") {
            objects.emplace_back();
            continue;
        }
        const auto space = line.find(' ');
        objects.back()[line.substr(0, space)] = line.substr(space + 1);
    }
    objects.pop_back();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 0) << "not valid JSON Lines:\n" << json_lines;
    return objects;
}

bool HavePython() {
    return std::system("python3 -c \"import json\" >/dev/null 2>&1") == 0;
}

std::string Member(const JsonObject& object, const std::string& name) {
    const auto found = object.find(name);
    return found == object.end() ? "<missing>" : found->second;
}

double Number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc{} && end == text.data() + text.size()) << text;
    return value;
}

void ExpectSameNumbers(const JsonObject& parsed, const harmcalc::HarmonicResult& r) {
    EXPECT_EQ(Number(Member(parsed, "Harm2")), r.Harm2);
    EXPECT_EQ(Number(Member(parsed, "Harm3")), r.Harm3);
    EXPECT_EQ(Number(Member(parsed, "Harm4")), r.Harm4);
    EXPECT_EQ(Number(Member(parsed, "HarmTotal")), r.HarmTotal);
    EXPECT_EQ(Number(Member(parsed, "A1")), r.A1);
    EXPECT_EQ(Number(Member(parsed, "A2")), r.A2);
    EXPECT_EQ(Number(Member(parsed, "A3")), r.A3);
    EXPECT_EQ(Number(Member(parsed, "A4")), r.A4);
}

TEST(CliJson, OneObjectPerCase) {
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    const ProcessRun run = RunCli("--json --batch",
                                  "# header\n"
                                  "se\t100\t75\t50\t27\t5\n"
                                  "\n"
                                  "pp\t120\t75\t40\t3\n"
                                  "se\t10\t5\t7\t15\t0\n"
                                  "se\t1e-162\t0\t0\t0\t0\n"
                                  "xx\x1b\"\\\t1\n"
                                  "pp\t1\t2\n",
                                  "ru_RU.UTF-8");
    EXPECT_EQ(run.status, 1);
    const auto objects = ParsedJson(run.out);
    ASSERT_EQ(objects.size(), 6U) << run.out;

    EXPECT_EQ(Member(objects[0], "kind"), "\"se\"");
    EXPECT_EQ(Member(objects[0], "status"), "\"shown\"");
    EXPECT_EQ(Member(objects[0], "texts"), "[\"2,62\", \"0,35\", \"0,52\", \"2,7\"]");
    ExpectSameNumbers(objects[0], harmcalc::AnalyzeOrdinates({100, 75, 50, 27, 5}));
    // (105 + 2 * 102) / 6 - 50, all exact.
    EXPECT_EQ(Member(objects[0], "mean_shift"), "1.5");
    EXPECT_EQ(Member(objects[0], "message"), "<missing>");

    // Of the five push-pull ordinates: (7.2 + 2 * 4.5) / 6 - 2.4, about 0.3.
    EXPECT_EQ(Member(objects[1], "kind"), "\"pp\"");
    EXPECT_EQ(Member(objects[1], "texts"), "[\"0,46\", \"7,69\", \"0,23\", \"7,71\"]");
    const harmcalc::Ordinates pp =
        harmcalc::PushPullOrdinates(120, 75, 40, harmcalc::AsymmetryFromRow(2));
    ExpectSameNumbers(objects[1], harmcalc::AnalyzeOrdinates(pp));
    EXPECT_NEAR(Number(Member(objects[1], "mean_shift")), 0.3, 1e-12);

    // Undefined: no texts, no coefficients, the amplitudes still there.
    EXPECT_EQ(Member(objects[2], "status"), "\"undefined\"");
    EXPECT_EQ(Member(objects[2], "message"),
              "\"coefficients undefined: the fundamental's amplitude is zero\"");
    EXPECT_EQ(Member(objects[2], "texts"), "null");
    EXPECT_EQ(Member(objects[2], "Harm2"), "null");
    EXPECT_EQ(Member(objects[2], "HarmTotal"), "null");
    EXPECT_EQ(Member(objects[2], "A1"), "0.0");
    EXPECT_EQ(Member(objects[2], "A3"), "5.0");

    EXPECT_EQ(Member(objects[3], "status"), "\"out-of-range\"");
    EXPECT_EQ(Member(objects[3], "texts"), "null");
    EXPECT_EQ(Number(Member(objects[3], "A1")), 1e-162 / 3);

    EXPECT_EQ(Member(objects[4], "kind"), "null");
    EXPECT_EQ(Member(objects[4], "status"), "\"error\"");
    EXPECT_EQ(Member(objects[4], "message"),
              "\"unknown kind 'xx\\\\x1b\\\"\\\\\\\\' (expected se or pp)\"");
    EXPECT_EQ(Member(objects[4], "texts"), "<missing>");

    EXPECT_EQ(Member(objects[5], "kind"), "\"pp\"");
    EXPECT_EQ(Member(objects[5], "message"),
              "\"pp takes 3 values and an optional row, got 2 values\"");
}

// Whole numbers and numbers beyond 1e16 are floats to a reader too, not integers: 130.0 and
// 3.333333333333333e19, never 130 or 33333333333333332000.
TEST(CliJson, NumbersAreFloatsToAReader) {
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    const ProcessRun run = RunCli("--json --batch",
                                  "pp\t120\t75\t40\t\n"
                                  "se\t1e20\t0\t0\t0\t0\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"A1\":130.0,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"A1\":3.333333333333333e19,"), std::string::npos) << run.out;
    const auto objects = ParsedJson(run.out);
    ASSERT_EQ(objects.size(), 2U) << run.out;
    for (const JsonObject& object : objects) {
        for (const auto& [name, value] : object)
            EXPECT_EQ(value.rfind("integer", 0), std::string::npos) << name << " " << value;
    }
    ExpectSameNumbers(objects[1], harmcalc::AnalyzeOrdinates({1e20, 0, 0, 0, 0}));
}

TEST(CliJson, SingleFormWritesOneObject) {
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    const ProcessRun run = RunCli("--json se 100 75 50 27 5");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto objects = ParsedJson(run.out);
    ASSERT_EQ(objects.size(), 1U);
    EXPECT_EQ(Member(objects[0], "texts"), "[\"2.62\", \"0.35\", \"0.52\", \"2.7\"]");

    const ProcessRun undefined = RunCli("--json se 1 1 1 1 1");
    EXPECT_EQ(undefined.status, 1);
    EXPECT_EQ(undefined.err, kUndefined);
    ASSERT_EQ(ParsedJson(undefined.out).size(), 1U);
}

}  // namespace
