// The escaping of echoed bytes and of JSON strings, on bytes a shell could not pass.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <string>

#include "cli/json_writer.h"
#include "cli/text.h"

namespace {

using harmcalc::testing_support::PrintTo;

struct EscapeCase {
    std::string name;
    std::string bytes;
    std::string escaped;
    std::string json;
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, MakesBytesSafe) {
    const auto& c = GetParam();
    std::string escaped;
    harmcalc::cli::AppendTerminalEscaped(escaped, c.bytes);
    EXPECT_EQ(escaped, c.escaped);
    std::string json;
    harmcalc::cli::AppendJsonString(json, c.bytes);
    EXPECT_EQ(json, c.json);
}

INSTANTIATE_TEST_SUITE_P(
    CliText, Escaping,
    ::testing::Values(
        EscapeCase{"Plain", "se", "se", "\"se\""},
        EscapeCase{"NulByte", std::string("a\0b", 3), "a\\x00b", "\"a\\u0000b\""},
        EscapeCase{"Tab", "a\tb", "a\\tb", "\"a\\u0009b\""},
        EscapeCase{"QuoteAndBackslash", "\"\\", "\"\\\\", "\"\\\"\\\\\""},
        EscapeCase{"Cyrillic", "Кг", "Кг", "\"Кг\""},
        EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        EscapeCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80",
                   "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        EscapeCase{"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
        EscapeCase{"Truncated", "\xe2\x82", "\\xe2\\x82", "\"\\ufffd\\ufffd\""},
        // The last C1 control is valid UTF-8, which JSON may hold as it is.
        EscapeCase{"LastC1Control", "\xc2\x9f", "\\xc2\\x9f", "\"\xc2\x9f\""},
        EscapeCase{"FirstNonControl", "\xc2\xa0", "\xc2\xa0", "\"\xc2\xa0\""},
        EscapeCase{"OverlongThreeBytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf",
                   "\"\\ufffd\\ufffd\\ufffd\""}),
    harmcalc::testing_support::ByName());

}  // namespace
