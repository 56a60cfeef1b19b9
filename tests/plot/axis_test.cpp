#include "plot/axis.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <string>
#include <vector>

namespace harmcalc::plot {
namespace {

using harmcalc::testing_support::PrintTo;

struct AxisRow {
    std::string name;
    double lo;
    double hi;
    std::vector<std::string> labels;
    std::string offset;
    std::string exponent;
};

class Axes : public ::testing::TestWithParam<AxisRow> {};

TEST_P(Axes, HaveRoundTicksAndShortLabels) {
    const auto& c = GetParam();
    const Axis axis = MakeAxis(c.lo, c.hi, 5, ",");
    EXPECT_EQ(axis.labels, c.labels);
    EXPECT_EQ(axis.offset, c.offset);
    EXPECT_EQ(axis.exponent, c.exponent);
    ASSERT_EQ(axis.ticks.size(), axis.labels.size());
    EXPECT_LE(axis.lo, c.lo);
    EXPECT_GE(axis.hi, c.hi);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, Axes,
    ::testing::Values(
        AxisRow{"Percent", 0, 100, {"0", "20", "40", "60", "80", "100"}, "", ""},
        AxisRow{"Current", 5, 100, {"0", "20", "40", "60", "80", "100"}, "", ""},
        AxisRow{"Decibels", -49.13, 0, {"−50", "−40", "−30", "−20", "−10", "0"}, "", ""},
        AxisRow{"Small", 0, 2.7, {"0", "1", "2", "3"}, "", ""},
        AxisRow{"Nano", -0.4e-9, 1.3e-9, {"−0,5", "0,0", "0,5", "1,0", "1,5"}, "", "10⁻⁹"},
        AxisRow{"Huge", -4e149, 7.1e150, {"−2", "0", "2", "4", "6", "8"}, "", "10¹⁵⁰"},
        AxisRow{
            "Narrow", 50 - 4e-10, 50 + 4e-10, {"−400", "−200", "0", "200", "400"}, "− 50", "10⁻¹²"},
        AxisRow{"NarrowNegative",
                -50 - 4e-10,
                -50 + 4e-10,
                {"−400", "−200", "0", "200", "400"},
                "+ 50",
                "10⁻¹²"},
        AxisRow{"NoWidth", 3, 3, {"2,6", "2,8", "3,0", "3,2", "3,4"}, "", ""},
        AxisRow{"Zero", 0, 0, {"−1,0", "−0,5", "0,0", "0,5", "1,0"}, "", ""}),
    harmcalc::testing_support::ByName{});

}  // namespace
}  // namespace harmcalc::plot
