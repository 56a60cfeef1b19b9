// The JSON writer's numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cli/json_writer.h"

namespace {

TEST(CliText, JsonNumbersRoundTripWithAFullStop) {
    std::string text;
    for (const double value : {2.5, -0.0, 1e-320, 1.7976931348623157e308, 0.1})
        harmcalc::cli::AppendJsonNumber(text += ' ', value);
    EXPECT_EQ(text, " 2.5 -0 1e-320 1.7976931348623157e+308 0.1");
    std::string nonfinite;
    for (const double value : {std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::nan("")})
        harmcalc::cli::AppendJsonNumber(nonfinite += ' ', value);
    EXPECT_EQ(nonfinite, " null null null");
}

}  // namespace
