#include "common/utf8.h"

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <cstdint>
#include <string>

namespace harmcalc {
namespace {

using harmcalc::testing_support::PrintTo;

struct Utf8Row {
    std::string name;
    std::string bytes;
    std::size_t length;
    char32_t code_point;
};

class Utf8 : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(Utf8, ReadsOnlyWellFormedSequences) {
    const auto& c = GetParam();
    const Utf8Sequence sequence = DecodeUtf8(c.bytes);
    EXPECT_EQ(sequence.length, c.length);
    if (c.length != 0) {
        EXPECT_EQ(static_cast<std::uint32_t>(sequence.code_point),
                  static_cast<std::uint32_t>(c.code_point));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Common, Utf8,
    ::testing::Values(
        Utf8Row{"Empty", "", 0, 0}, Utf8Row{"Ascii", "a,", 1, 'a'},
        Utf8Row{"Nul", std::string("\0", 1), 1, 0}, Utf8Row{"TwoBytes", "\xD0\x9A", 2, 0x41A},
        Utf8Row{"ThreeBytes", "\xE2\x88\x92", 3, 0x2212},
        Utf8Row{"FourBytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
        Utf8Row{"Highest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        Utf8Row{"BeyondUnicode", "\xF4\x90\x80\x80", 0, 0},
        Utf8Row{"LeadBeyondUnicode", "\xF5\x80\x80\x80", 0, 0},
        Utf8Row{"OverlongTwo", "\xC0\xAF", 0, 0}, Utf8Row{"OverlongThree", "\xE0\x80\xAF", 0, 0},
        Utf8Row{"OverlongFour", "\xF0\x8F\xBF\xBF", 0, 0},
        Utf8Row{"Surrogate", "\xED\xA0\x80", 0, 0},
        Utf8Row{"LastBeforeSurrogates", "\xED\x9F\xBF", 3, 0xD7FF},
        Utf8Row{"StrayContinuation", "\x80", 0, 0}, Utf8Row{"CutShort", "\xE2\x88", 0, 0},
        Utf8Row{"BrokenContinuation", "\xE2\x28\xA1", 0, 0}),
    harmcalc::testing_support::ByName{});

}  // namespace
}  // namespace harmcalc
