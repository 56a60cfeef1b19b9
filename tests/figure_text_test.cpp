#include "calc/figure_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace harmcalc {
namespace {

TEST(FigureText, EachRuleAsItsViewsWriteIt) {
    EXPECT_EQ(ShortestText(100, ","), "100");
    EXPECT_EQ(ShortestText(-0.1, ","), "−0,1");
    EXPECT_EQ(ShortestText(1.3e-9, ","), "1,3E−09");

    EXPECT_EQ(FixedText(3.14159, 2, ","), "3,14");
    EXPECT_EQ(FixedText(-0.004, 2, ","), "0,00");  // a rounded zero has no sign
    EXPECT_EQ(FixedText(-0.006, 2, ","), "−0,01");

    EXPECT_EQ(TwoDecimalsText(51.5, ","), "51,50");
    EXPECT_EQ(TwoDecimalsText(-0.004, ","), "−0,00");  // the page keeps a small shift's sign
    // 309 digits, the point, two decimals and a minus of three bytes: any double fits.
    EXPECT_EQ(TwoDecimalsText(-std::numeric_limits<double>::max(), ".").size(), 315U);

    EXPECT_EQ(FigureText(-31.626095394746855, ","), "−31,63");
    EXPECT_EQ(FigureText(999999.994, ","), "999999,99");
    EXPECT_EQ(FigureText(1234567.8, ","), "1234568");
    EXPECT_EQ(FigureText(7.1e150, ","), "7,1E+150");

    EXPECT_EQ(SignificantText(1.5, 6, ","), "1,5");
    EXPECT_EQ(SignificantText(-0.00321133333, 6, ","), "−0,00321133");

    EXPECT_EQ(TableNumberText(0.022425, ","), "0,022425");
    EXPECT_EQ(TableNumberText(-0.09375, "."), "-0.09375");
    EXPECT_EQ(TableNumberText(-0.0, "."), "0");
    EXPECT_EQ(TableNumberText(1.5e-12, ","), "1,5E-12");
}

TEST(FigureText, AnySeparatorIsTheUsers) {
    EXPECT_EQ(FixedText(2.5, 2, "\xD9\xAB"),
              "2\xD9\xAB"
              "50");
    EXPECT_EQ(FigureText(0.35, "<&>"), "0<&>35");
}

}  // namespace
}  // namespace harmcalc
