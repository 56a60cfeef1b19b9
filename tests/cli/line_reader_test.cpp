// The batch's line reader however its input arrives: whole, split in two at every byte, one byte
// at a time, and in random packets, a line at a time or in bulk, it must give the same lines, so
// that no boundary is special; and the fields it cuts each line into.

#include <gtest/gtest.h>

#include "tests/test_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/case.h"
#include "cli/io.h"
#include "tests/cli/batch_table.h"

namespace {

using harmcalc::cli_testing::kBatchTable;
using harmcalc::testing_support::PrintTo;

// The input in pieces of the given sizes, one piece a read at most.
class PacketSource final : public harmcalc::cli::ByteSource {
  public:
    PacketSource(std::string_view text, std::vector<std::size_t> pieces)
        : text_(text), pieces_(std::move(pieces)) {}

    long Read(char* data, std::size_t size) override {
        if (at_ == text_.size())
            return 0;
        std::size_t piece = text_.size() - at_;
        if (next_ < pieces_.size())
            piece = std::min(piece, pieces_[next_]);
        if (piece > size) {
            // The rest of this piece comes with the next read.
            if (next_ < pieces_.size())
                pieces_[next_] -= size;
            piece = size;
        } else {
            ++next_;
        }
        std::copy_n(text_.data() + at_, piece, data);
        at_ += piece;
        return static_cast<long>(piece);
    }
    bool MayWait() const override { return false; }
    int Error() const override { return 0; }

  private:
    std::string_view text_;
    std::vector<std::size_t> pieces_;
    std::size_t at_ = 0;
    std::size_t next_ = 0;
};

// What the lines must be, found the plain way.
std::vector<std::string> ExpectedLines(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (text.starts_with(kMark))
        text.remove_prefix(kMark.size());
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        lines.emplace_back(text.substr(0, feed));
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    }
    return lines;
}

std::vector<std::string> ReadLines(std::string_view text, std::vector<std::size_t> pieces) {
    PacketSource source(text, std::move(pieces));
    harmcalc::cli::Output out(false);
    harmcalc::cli::LineReader reader(source, out);
    std::vector<std::string> lines;
    while (const auto line = reader.Next()) {
        EXPECT_TRUE(line->held);
        lines.emplace_back(line->text);
    }
    EXPECT_EQ(reader.Error(), 0);
    return lines;
}

// The same, each line followed by the whole lines the reader holds beside it, at most most bytes
// of them, as the threaded batch takes them.
std::vector<std::string> ReadLinesInBulk(std::string_view text, std::vector<std::size_t> pieces,
                                         std::size_t most) {
    PacketSource source(text, std::move(pieces));
    harmcalc::cli::Output out(false);
    harmcalc::cli::LineReader reader(source, out);
    std::vector<std::string> lines;
    while (const auto line = reader.Next()) {
        EXPECT_TRUE(line->held);
        lines.emplace_back(line->text);
        std::string_view taken = reader.TakeWholeLines(most);
        EXPECT_LE(taken.size(), most);
        EXPECT_TRUE(taken.empty() || taken.back() == '\n');
        while (!taken.empty()) {
            const std::size_t feed = taken.find('\n');
            lines.emplace_back(taken.substr(0, feed));
            taken.remove_prefix(feed + 1);
        }
    }
    EXPECT_EQ(reader.Error(), 0);
    return lines;
}

std::string ManyShortLines() {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += i % 3 == 0 ? "se\t100\t75\t50\t27\t5\n" : "pp\t120\t75\t40\t3\n";
    return text;
}

struct SplitCase {
    std::string name;
    std::string input;
};

class SplitReads : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitReads, GiveTheSameLines) {
    const std::string& input = GetParam().input;
    const std::vector<std::string> expected = ExpectedLines(input);
    EXPECT_EQ(ReadLines(input, {}), expected) << "whole";
    EXPECT_EQ(ReadLines(input, std::vector<std::size_t>(input.size(), 1)), expected)
        << "one byte at a time";
    if (input.size() <= 2000) {
        for (std::size_t first = 1; first < input.size(); ++first)
            EXPECT_EQ(ReadLines(input, {first}), expected) << "first piece of " << first;
    }
    std::mt19937 random(2026);
    for (int run = 0; run < 40; ++run) {
        // Small packets for some runs, large ones for others.
        const std::size_t largest = run % 2 == 0 ? 7 : std::max<std::size_t>(input.size() / 5, 2);
        std::uniform_int_distribution<std::size_t> size(1, largest);
        std::vector<std::size_t> pieces;
        for (std::size_t total = 0; total < input.size(); total += pieces.back())
            pieces.push_back(size(random));
        EXPECT_EQ(ReadLines(input, pieces), expected) << "random run " << run;
        // Taken in bulk: all that is held, nothing, less than a line, or a few lines' worth.
        constexpr std::array<std::size_t, 5> kMost = {SIZE_MAX, 0, 1, 20, 1000};
        const std::size_t most = kMost[static_cast<std::size_t>(run) % kMost.size()];
        EXPECT_EQ(ReadLinesInBulk(input, pieces, most), expected)
            << "random run " << run << " in bulk of at most " << most;
    }
    EXPECT_EQ(ReadLinesInBulk(input, {}, SIZE_MAX), expected) << "whole, in bulk";
    EXPECT_EQ(ReadLinesInBulk(input, std::vector<std::size_t>(input.size(), 1), SIZE_MAX), expected)
        << "one byte at a time, in bulk";
}

INSTANTIATE_TEST_SUITE_P(
    CliLineReader, SplitReads,
    ::testing::Values(
        SplitCase{"BatchTable", kBatchTable},
        SplitCase{"BatchTableAfterAMark", "\xEF\xBB\xBF" + kBatchTable},
        SplitCase{"MarkThenCase", "\xEF\xBB\xBFse\t100\t75\t50\t27\t5\n"},
        SplitCase{"MarkThenEmptyLine", "\xEF\xBB\xBF\nse\t100\t75\t50\t27\t5\n"},
        SplitCase{"MarkAlone", "\xEF\xBB\xBF"}, SplitCase{"HalfAMark", "\xEF\xBB"},
        SplitCase{"HalfAMarkThenLine", "\xEF\xBB\nse\n"},
        SplitCase{"MarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBFse\n"},
        SplitCase{"LineFeedsOnly", "\n\n\n"},
        // Longer than the buffer: the reader grows it and moves the rest of a line to its front.
        SplitCase{"LongLineAmongShortOnes", kBatchTable + "\nse\t" + std::string(200000, ' ') +
                                                "100\t75\t50\t27\t5\n" + kBatchTable},
        SplitCase{"ManyShortLines", ManyShortLines()}),
    harmcalc::testing_support::ByName());

// Each line is then cut at its tabs: every tab starts a field, empty ones included, and fields
// beyond a case's five are counted, not kept.
struct FieldsCase {
    std::string name;
    std::string line;
    std::vector<std::string> fields;  // the kind, then the values kept
    std::size_t value_count;
};

class LineFields : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(LineFields, AreCutAtEveryTab) {
    const FieldsCase& c = GetParam();
    const harmcalc::cli::CaseFields fields = harmcalc::cli::SplitLine(c.line);
    std::vector<std::string> got = {std::string(fields.kind)};
    for (const std::string_view value : fields.Values())
        got.emplace_back(value);
    EXPECT_EQ(got, c.fields);
    EXPECT_EQ(fields.value_count, c.value_count);
}

INSTANTIATE_TEST_SUITE_P(
    CliLineReader, LineFields,
    ::testing::Values(
        FieldsCase{"Empty", "", {""}, 0}, FieldsCase{"KindAlone", "se", {"se"}, 0},
        FieldsCase{"Case", "se\t100\t75\t50\t27\t5", {"se", "100", "75", "50", "27", "5"}, 5},
        FieldsCase{"TrailingTab", "pp\t120\t75\t40\t", {"pp", "120", "75", "40", ""}, 4},
        FieldsCase{"TabsOnly", "\t\t", {"", "", ""}, 2},
        FieldsCase{"EmptyFieldsBetween", "se\t\t1\t\t2", {"se", "", "1", "", "2"}, 4},
        FieldsCase{"SpacesStayInFields", "se \t 1 ", {"se ", " 1 "}, 1},
        FieldsCase{
            "MoreThanFiveValues", "se\t1\t2\t3\t4\t5\t6\t7", {"se", "1", "2", "3", "4", "5"}, 7}),
    harmcalc::testing_support::ByName());

// A line in the common form is read in one pass; whatever that pass makes of it must be what the
// fields and the parse make of it, strict or not, and any other line is left to them.
struct PlainLineCase {
    std::string name;
    std::string line;
    bool plain;  // read in the one pass
};

class PlainLines : public ::testing::TestWithParam<PlainLineCase> {};

TEST_P(PlainLines, ReadAsTheFieldsAndTheParseReadThem) {
    const PlainLineCase& c = GetParam();
    const std::optional<harmcalc::StageCase> plain = harmcalc::cli::ReadPlainCase(c.line);
    ASSERT_EQ(plain.has_value(), c.plain);
    if (!plain)
        return;
    const harmcalc::cli::CaseFields fields = harmcalc::cli::SplitLine(c.line);
    for (const bool strict : {false, true}) {
        const harmcalc::cli::ParsedCase parsed =
            harmcalc::cli::ParseCase(fields.kind, fields.Values(), fields.value_count, strict);
        ASSERT_TRUE(parsed.ordinates) << parsed.error;
        EXPECT_EQ(plain->push_pull, parsed.typed.push_pull);
        EXPECT_EQ(plain->row, parsed.typed.row);
        using Bits = std::array<std::uint64_t, 5>;
        EXPECT_EQ(std::bit_cast<Bits>(plain->typed), std::bit_cast<Bits>(parsed.typed.typed));
    }
}

INSTANTIATE_TEST_SUITE_P(
    CliLineReader, PlainLines,
    ::testing::Values(PlainLineCase{"SingleEnded", "se\t132.696\t80.643\t47.162\t23.577\t20.494",
                                    true},
                      PlainLineCase{"Whole", "se\t100\t75\t50\t27\t5", true},
                      PlainLineCase{"Signs", "se\t-0\t-.5\t5.\t-27.25\t0", true},
                      PlainLineCase{"PushPull", "pp\t120\t75\t40", true},
                      PlainLineCase{"PushPullRow", "pp\t120\t75\t40\t3", true},
                      PlainLineCase{"PushPullRowTen", "pp\t120\t75\t40\t10", true},
                      PlainLineCase{"PushPullEmptyRow", "pp\t120\t75\t40\t", true},
                      PlainLineCase{"PushPullRowZero", "pp\t120\t75\t40\t0", false},
                      PlainLineCase{"PushPullRowEleven", "pp\t120\t75\t40\t11", false},
                      PlainLineCase{"PushPullFiveFields", "pp\t120\t75\t40\t3\t", false},
                      PlainLineCase{"FourValues", "se\t100\t75\t50\t27", false},
                      PlainLineCase{"SixValues", "se\t100\t75\t50\t27\t5\t1", false},
                      PlainLineCase{"TrailingTab", "se\t100\t75\t50\t27\t5\t", false},
                      PlainLineCase{"EmptyValue", "se\t100\t\t50\t27\t5", false},
                      PlainLineCase{"Exponent", "se\t1e2\t75\t50\t27\t5", false},
                      PlainLineCase{"Blank", "se\t100 \t75\t50\t27\t5", false},
                      PlainLineCase{"Comma", "se\t100\t7,5\t50\t27\t5", false},
                      PlainLineCase{"LongValue", "se\t1000000000000000\t75\t50\t27\t5", false},
                      PlainLineCase{"OtherKind", "sx\t100\t75\t50\t27\t5", false},
                      PlainLineCase{"KindWithoutTab", "se", false},
                      PlainLineCase{"KindAndBlank", "se \t100\t75\t50\t27\t5", false}),
    harmcalc::testing_support::ByName());

}  // namespace
