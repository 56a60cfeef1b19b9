#include "cli/design.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tests/test_names.h"

namespace harmcalc::cli {
namespace {

using harmcalc::testing_support::PrintTo;

struct QuantityRow {
    std::string name;
    std::string text;
    std::optional<double> value;
};

class Quantities : public ::testing::TestWithParam<QuantityRow> {};

constexpr std::array<std::string_view, 3> kUnits = {"V", "\xCE\xA9", "ohm"};

// A prefixed value reads as the decimal it stands for: 4.7k is the double nearest 4700, 2m the
// one nearest 0.002, never a product that rounds twice.
TEST_P(Quantities, ReadAsTheirDecimals) {
    EXPECT_EQ(ParseQuantity(GetParam().text, kUnits), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Design, Quantities,
    ::testing::Values(
        QuantityRow{"Plain", "300", 300.0}, QuantityRow{"Kilo", "100k", 100e3},
        QuantityRow{"KiloFraction", "4.7k", 4.7e3}, QuantityRow{"KiloAsDecimalPoint", "4k7", 4.7e3},
        QuantityRow{"Mega", "2.2M", 2.2e6}, QuantityRow{"Milli", "2m", 2e-3},
        QuantityRow{"MicroAsDecimalPoint",
                    "\xC2\xB5"
                    "1",
                    1e-7},
        QuantityRow{"MicroSign", "3\xC2\xB5", 3e-6}, QuantityRow{"Unit", "300V", 300.0},
        QuantityRow{"SpacedUnit", "-1.5 V", -1.5}, QuantityRow{"OhmSign", "1k5\xCE\xA9", 1.5e3},
        QuantityRow{"OhmWord", "47kohm", 47e3},
        QuantityRow{"TypesetMinus",
                    "\xE2\x88\x92"
                    "2",
                    -2.0},
        QuantityRow{"Exponent", "1e3", 1e3}, QuantityRow{"TwoPrefixes", "1kk", std::nullopt},
        QuantityRow{"DigitsAfterBoth", "4.7k7", std::nullopt},
        QuantityRow{"ExponentAndPrefix", "1e3k", std::nullopt},
        QuantityRow{"PrefixAlone", "k", std::nullopt}, QuantityRow{"Empty", "", std::nullopt},
        QuantityRow{"UnitAlone", "V", std::nullopt}, QuantityRow{"OtherUnit", "5W", std::nullopt},
        QuantityRow{"Letters", "10x", std::nullopt},
        QuantityRow{"Overflow", "1e308k", std::nullopt}, QuantityRow{"Comma", "1,5", std::nullopt}),
    harmcalc::testing_support::ByName());

}  // namespace
}  // namespace harmcalc::cli
