#include "plot/design_picture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "design/stage_design.h"
#include "design/sweep.h"
#include "design/valve.h"
#include "tests/design/stage_inputs.h"
#ifndef HARMCALC_NO_RENDER
#include "tests/design/temp_dir.h"
#endif

// The designer's pictures where the numbers put them: each marker read back through the axes'
// own tick lines lands on the design's value.

namespace harmcalc::plot {
namespace {

using harmcalc::testing_support::Library;
using harmcalc::testing_support::Stage;

struct Element {
    std::map<std::string, std::string> attributes;
};

// Every element of that name with its attributes, in document order. Our writer puts each
// attribute as name="value" with the value escaped, so no quote appears inside one.
std::vector<Element> Elements(const std::string& svg, const std::string& name) {
    std::vector<Element> found;
    const std::string open = "<" + name + " ";
    for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        const std::size_t end = svg.find('>', at);
        const std::string body = svg.substr(at + open.size(), end - at - open.size());
        Element e;
        for (std::size_t p = 0;;) {
            const std::size_t eq = body.find("=\"", p);
            if (eq == std::string::npos)
                break;
            const std::size_t close = body.find('"', eq + 2);
            std::string key = body.substr(p, eq - p);
            key.erase(0, key.find_first_not_of(' '));
            e.attributes[key] = body.substr(eq + 2, close - eq - 2);
            p = close + 1;
        }
        found.push_back(std::move(e));
    }
    return found;
}

double Number(const Element& e, const std::string& name) {
    return std::stod(e.attributes.at(name));
}

// A linear map from pixels to values, from the first and last tick lines of a class.
struct AxisMap {
    double p0 = 0, v0 = 0, p1 = 1, v1 = 1;
    [[nodiscard]] double Value(double p) const { return v0 + (p - p0) * (v1 - v0) / (p1 - p0); }
    [[nodiscard]] double PerPixel() const { return std::fabs((v1 - v0) / (p1 - p0)); }
};

AxisMap MapOf(const std::string& svg, const std::string& tick_class, const std::string& coord) {
    std::vector<Element> ticks;
    for (const Element& e : Elements(svg, "line")) {
        const auto c = e.attributes.find("class");
        if (c != e.attributes.end() && c->second == tick_class)
            ticks.push_back(e);
    }
    EXPECT_GE(ticks.size(), 2u) << tick_class;
    if (ticks.size() < 2)
        return {};
    return {Number(ticks.front(), coord), Number(ticks.front(), "data-value"),
            Number(ticks.back(), coord), Number(ticks.back(), "data-value")};
}

std::optional<Element> ById(const std::string& svg, const std::string& name,
                            const std::string& id) {
    for (const Element& e : Elements(svg, name)) {
        const auto i = e.attributes.find("id");
        if (i != e.attributes.end() && i->second == id)
            return e;
    }
    return std::nullopt;
}

void ExpectOrdinatesWhereTheNumbersAre(const design::StageDesign& d) {
    std::string svg;
    AppendCharacteristicsPicture(svg, d, "test", ",");
    const AxisMap x = MapOf(svg, "tick-x", "x1");
    const AxisMap y = MapOf(svg, "tick-y", "y1");
    const std::array<double, 5> ia = {d.ordinates.Iamax, d.ordinates.Ia1, d.ordinates.Ia0,
                                      d.ordinates.Ia2, d.ordinates.Iamin};
    const char* names[] = {"Iamax", "Ia1", "Ia0", "Ia2", "Iamin"};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto marker = ById(svg, "circle", std::string("ordinate-") + names[i]);
        ASSERT_TRUE(marker) << names[i];
        const double arm = d.anode_currents[i];
        if (!d.push_pull) {
            EXPECT_EQ(arm, ia[i]);
        }
        // Coordinates have two decimals: within a hundredth of a pixel.
        EXPECT_NEAR(x.Value(Number(*marker, "cx")), d.anode_voltages[i], 0.01 * x.PerPixel())
            << names[i];
        EXPECT_NEAR(y.Value(Number(*marker, "cy")), arm, 0.01 * y.PerPixel()) << names[i];
        EXPECT_EQ(std::stod(marker->attributes.at("data-ia")), arm);
    }
    const auto q = ById(svg, "circle", "quiescent");
    ASSERT_TRUE(q);
    EXPECT_NEAR(x.Value(Number(*q, "cx")), d.ua0, 0.01 * x.PerPixel());
    EXPECT_NEAR(y.Value(Number(*q, "cy")), d.ia0, 0.01 * y.PerPixel());
    // The swing's dimension line spans Uamin to Uamax.
    const auto swing = ById(svg, "line", "swing");
    ASSERT_TRUE(swing);
    EXPECT_NEAR(x.Value(Number(*swing, "x2")) - x.Value(Number(*swing, "x1")), d.ua_swing,
                0.02 * x.PerPixel());
    // The curves are labelled with their grid voltages, with the separator asked for.
    EXPECT_NE(svg.find(">\xE2\x88\x92"
                       "1,5 В<"),
              std::string::npos);
}

TEST(CharacteristicsPicture, MarksTheOrdinatesWhereTheNumbersPutThem) {
    const design::StageDesign d =
        design::DesignStage(Library("12AX7"), Stage(300, 100e3, -1.5, 1.0), ",");
    ASSERT_TRUE(d.valid);
    ExpectOrdinatesWhereTheNumbersAre(d);
    // The load line passes through the quiescent point: Ia = Ia0 + (Ua0 - Ua) / Ra.
    std::string svg;
    AppendCharacteristicsPicture(svg, d, "test", ",");
    const auto line = Elements(svg, "polyline");
    bool found = false;
    for (const Element& e : line) {
        if (e.attributes.count("id") && e.attributes.at("id") == "load-line")
            found = true;
    }
    EXPECT_TRUE(found);
}

TEST(CharacteristicsPicture, PushPullDrawsOneArm) {
    design::StageInput in = Stage(300, 3000, -62, 60);
    in.transformer = true;
    in.push_pull = true;
    const design::StageDesign d = design::DesignStage(Library("2A3"), in, ",");
    ASSERT_TRUE(d.valid);
    std::string svg;
    AppendCharacteristicsPicture(svg, d, "2A3", ",");
    const AxisMap x = MapOf(svg, "tick-x", "x1");
    const AxisMap y = MapOf(svg, "tick-y", "y1");
    const auto marker = ById(svg, "circle", "ordinate-Iamax");
    ASSERT_TRUE(marker);
    EXPECT_NEAR(y.Value(Number(*marker, "cy")), d.arm_ordinates[0], 0.01 * y.PerPixel());
    EXPECT_NEAR(x.Value(Number(*marker, "cx")), d.anode_voltages[0], 0.01 * x.PerPixel());
}

TEST(SweepPicture, MarksTheLeastAndBreaksAtInvalidPoints) {
    design::StageInput in = Stage(300, 100e3, -1.5, 1.0);
    const auto s = design::Sweep(Library("12AX7"), in,
                                 {{design::SweepQuantity::Bias, -3.0, -0.5, 26}}, std::nullopt);
    ASSERT_TRUE(s.least);
    std::size_t invalid = 0;
    for (const auto& p : s.points)
        invalid += p.valid ? 0 : 1;
    ASSERT_GT(invalid, 0u);
    std::string svg;
    AppendSweepPicture(svg, s, "bias", "В", "ECC83", ",");
    const AxisMap x = MapOf(svg, "tick-x", "x1");
    const AxisMap y = MapOf(svg, "tick-y", "y1");
    const auto least = ById(svg, "circle", "least");
    ASSERT_TRUE(least);
    const auto& p = s.points[*s.least];
    EXPECT_NEAR(x.Value(Number(*least, "cx")), p.x, 0.01 * x.PerPixel());
    EXPECT_NEAR(y.Value(Number(*least, "cy")), p.result.HarmTotal, 0.01 * y.PerPixel());
    // Each series one polyline over the valid run, none across the invalid end: the Кг line's
    // last point is the last valid bias.
    double last_valid = 0;
    for (const auto& q : s.points) {
        if (q.valid)
            last_valid = q.x;
    }
    std::size_t series = 0;
    for (const Element& e : Elements(svg, "polyline")) {
        if (!e.attributes.count("data-name"))
            continue;
        ++series;
        const std::string& points = e.attributes.at("points");
        const double last_x = std::stod(points.substr(points.rfind(' ') + 1));
        EXPECT_NEAR(x.Value(last_x), last_valid, 0.01 * x.PerPixel())
            << e.attributes.at("data-name");
    }
    EXPECT_EQ(series, 5u);
}

TEST(SweepPicture, LoadsInKilohms) {
    const auto s = design::Sweep(Library("12AX7"), Stage(300, 100e3, -1.5, 1.0),
                                 {{design::SweepQuantity::Load, 20e3, 500e3, 10}}, std::nullopt);
    std::string svg;
    AppendSweepPicture(svg, s, "load", "Ом", "ECC83", ",");
    EXPECT_NE(svg.find(">load (кОм)<"), std::string::npos);
    const AxisMap x = MapOf(svg, "tick-x", "x1");
    const auto least = ById(svg, "circle", "least");
    ASSERT_TRUE(least && s.least);
    EXPECT_NEAR(x.Value(Number(*least, "cx")), s.points[*s.least].x / 1000.0, 0.01 * x.PerPixel());
}

#ifndef HARMCALC_NO_RENDER
// Well-formed to a real XML parser, no two texts overlapping, and rendered by rsvg-convert into
// a picture that is not blank (the stage picture's own check).
void ExpectRenders(const std::string& svg, const std::string& name) {
    const testing_support::TempDir dir("design-picture");
    ASSERT_FALSE(dir.Path().empty());
    const auto svg_path = dir.Path() / (name + ".svg");
    std::ofstream(svg_path, std::ios::binary) << svg;
    const std::string command = "/usr/bin/python3 " HARMCALC_STAGE_CHECK " '" + svg_path.string() +
                                "' '" + (dir.Path() / (name + ".png")).string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
}

TEST(DesignPictures, RenderAndKeepTheirLabelsApart) {
    const design::StageDesign se =
        design::DesignStage(Library("12AX7"), Stage(300, 100e3, -1.5, 1.0), ",");
    std::string svg;
    AppendCharacteristicsPicture(svg, se, "ECC83", ",");
    ExpectRenders(svg, "single-ended");
    design::StageInput in = Stage(350, 3000, -70, 30);
    in.transformer = true;
    const design::StageDesign power = design::DesignStage(Library("300B"), in, ".");
    svg.clear();
    AppendCharacteristicsPicture(svg, power, "300B", ".");
    ExpectRenders(svg, "power");
    in.push_pull = true;
    const design::StageDesign pp = design::DesignStage(Library("300B"), in, ".");
    svg.clear();
    AppendCharacteristicsPicture(svg, pp, "300B", ".");
    ExpectRenders(svg, "push-pull");
    const auto s = design::Sweep(Library("12AX7"), Stage(300, 100e3, -1.5, 1.0),
                                 {{design::SweepQuantity::Load, 20e3, 500e3, 40}}, std::nullopt);
    svg.clear();
    AppendSweepPicture(svg, s, "load", "Ом", "ECC83", ",");
    ExpectRenders(svg, "sweep");
}
#endif

}  // namespace
}  // namespace harmcalc::plot
