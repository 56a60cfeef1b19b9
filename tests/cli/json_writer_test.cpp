// The JSON writer's numbers: always a float to a JSON reader, the shortest digits that read back
// to the same double, and null where JSON has no number.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "cli/json_writer.h"

namespace {

using harmcalc::testing_support::PrintTo;

struct NumberCase {
    std::string name;
    double value;
    std::string json;
};

class JsonNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumbers, AreFloatsToAReader) {
    std::string json;
    harmcalc::cli::AppendJsonNumber(json, GetParam().value);
    EXPECT_EQ(json, GetParam().json);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    CliText, JsonNumbers,
    ::testing::Values(
        NumberCase{"Fraction", 2.5, "2.5"}, NumberCase{"Whole", 130, "130.0"},
        NumberCase{"Zero", 0.0, "0.0"}, NumberCase{"NegativeZero", -0.0, "-0.0"},
        NumberCase{"Tenth", 0.1, "0.1"}, NumberCase{"NegativeWhole", -7, "-7.0"},
        // Written plain, the digits past the 17th would be zeros that the double does not hold.
        NumberCase{"LargeWithExponent", 2.6666666666666665e21, "2.6666666666666665e21"},
        NumberCase{"LargestPlain", 9999999999999998.0, "9999999999999998.0"},
        NumberCase{"SmallestExponent", 1e16, "1e16"}, NumberCase{"SmallestPlain", 1e-4, "0.0001"},
        NumberCase{"BelowPlain", 9.999999999999999e-5, "9.999999999999999e-5"},
        NumberCase{"NegativeSmall", -1.5e-7, "-1.5e-7"}, NumberCase{"Subnormal", 1e-320, "1e-320"},
        NumberCase{"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), "5e-324"},
        NumberCase{"Largest", std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        NumberCase{"Infinity", kInfinity, "null"},
        NumberCase{"NegativeInfinity", -kInfinity, "null"},
        NumberCase{"NotANumber", std::nan(""), "null"}),
    harmcalc::testing_support::ByName());

// Over doubles of every order of magnitude: a fraction or an exponent always, the same double
// read back, and no more significant digits than the shortest form has.
TEST(CliText, JsonNumbersReadBackAsTheSameDouble) {
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value))
            continue;
        std::string json;
        harmcalc::cli::AppendJsonNumber(json, value);
        ASSERT_NE(json.find_first_of(".e"), std::string::npos) << json;
        double back = 0;
        const auto [end, error] = std::from_chars(json.data(), json.data() + json.size(), back);
        ASSERT_TRUE(error == std::errc{} && end == json.data() + json.size()) << json;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << json;

        char shortest[32];
        const char* const shortest_end = std::to_chars(shortest, shortest + sizeof shortest, value,
                                                       std::chars_format::scientific)
                                             .ptr;
        const auto significant = [](std::string_view text) {
            const std::string_view mantissa = text.substr(0, text.find('e'));
            std::string digits;
            for (const char c : mantissa) {
                if (c >= '0' && c <= '9')
                    digits += c;
            }
            const auto first = digits.find_first_not_of('0');
            const auto last = digits.find_last_not_of('0');
            return first == std::string::npos ? std::string()
                                              : digits.substr(first, last - first + 1);
        };
        ASSERT_EQ(significant(json), significant(std::string_view(shortest, shortest_end))) << json;
    }
}

}  // namespace
