#include "cli/case.h"

#include <cstdint>
#include <cstring>

#include "calc/field_value.h"
#include "cli/text.h"
#include "common/captions.h"

namespace harmcalc::cli {

namespace {

constexpr std::size_t kSingleEndedValues = 5;
constexpr std::size_t kPushPullValues = 3;
constexpr std::array<std::string_view, kSingleEndedValues> kValueNames = {"IAMAX", "IA1", "IA0",
                                                                          "IA2", "IAMIN"};

constexpr bool RowsAreNamedByTheirNumbers() {
    constexpr std::array<std::string_view, 10> kNumbers = {"1", "2", "3", "4", "5",
                                                           "6", "7", "8", "9", "10"};
    return kAsymmetryRows == kNumbers;
}

// The list row of a row field, -1 for an empty one, nullopt when it is no row of the list.
std::optional<std::int16_t> RowIndex(std::string_view field) {
    if (field.empty())
        return std::int16_t{-1};
    // The rows are named by their numbers, so the name is read as one rather than compared with
    // each row's in turn: a batch reads a row on every push-pull line.
    static_assert(RowsAreNamedByTheirNumbers());
    if (field.size() == 1 && field[0] >= '1' && field[0] <= '9')
        return static_cast<std::int16_t>(field[0] - '1');
    if (field.size() == 2 && field[0] == '1' && field[1] == '0')
        return std::int16_t{9};
    return std::nullopt;
}

// The first value that is not strictly a number, named, or an empty text when all are.
std::string StrictError(std::span<const std::string_view> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!IsStrictNumber(values[i]))
            return std::string(kValueNames[i]) + " is not a number: " + Quoted(values[i]);
    }
    return {};
}

}  // namespace

std::optional<Kind> KindOf(std::string_view word) {
    // Byte by byte: compared as views, each word costs a call of memcmp, on every batch line.
    if (word.size() != 2)
        return std::nullopt;
    if (word[0] == 's' && word[1] == 'e')
        return Kind::SingleEnded;
    if (word[0] == 'p' && word[1] == 'p')
        return Kind::PushPull;
    return std::nullopt;
}

std::string_view KindWord(Kind kind) {
    return kind == Kind::SingleEnded ? "se" : "pp";
}

CaseFields SplitLine(std::string_view line) {
    CaseFields fields;
    // A byte at a time: a case's fields are a few bytes each, shorter than a call of memchr takes
    // to set up, and a batch cuts every line.
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin;
    while (p != end && *p != '\t')
        ++p;
    fields.kind = std::string_view(begin, static_cast<std::size_t>(p - begin));
    while (p != end) {
        const char* const field = ++p;
        while (p != end && *p != '\t')
            ++p;
        if (fields.value_count < kMaxValues)
            fields.kept[fields.value_count] =
                std::string_view(field, static_cast<std::size_t>(p - field));
        ++fields.value_count;
    }
    return fields;
}

std::optional<StageCase> ReadPlainCase(std::string_view line) {
    constexpr std::size_t kKindField = 3;  // "se" or "pp" and a tab
    if (line.size() < kKindField || line[2] != '\t')
        return std::nullopt;
    // The kind's two bytes as KindOf tests them; through KindOf, the compiler laid this whole pass
    // out worse, 25 to 40 instructions more a line.
    StageCase c;
    if (line[0] == 'p' && line[1] == 'p') {
        c.push_pull = true;
    } else if (line[0] != 's' || line[1] != 'e') {
        return std::nullopt;
    }
    const std::size_t count = c.push_pull ? kPushPullValues : kSingleEndedValues;
    std::array<double, kSingleEndedValues> values{};
    const char* const end = line.data() + line.size();
    const char* p = line.data() + kKindField;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            if (p == end || *p != '\t')
                return std::nullopt;
            ++p;
        }
        p = ReadShortDecimal(p, end, values[i]);
        if (p == nullptr)
            return std::nullopt;
    }
    // A short decimal is strictly a number too, so the line reads the same with --strict.
    if (c.push_pull) {
        if (p != end) {
            if (*p != '\t')
                return std::nullopt;
            const std::optional<std::int16_t> row =
                RowIndex(std::string_view(p + 1, static_cast<std::size_t>(end - p - 1)));
            if (!row)
                return std::nullopt;
            c.row = *row;
        }
        c.typed.Iamax = values[0];
        c.typed.Ia1 = values[1];
        c.typed.Ia0 = values[2];
        return c;
    }
    if (p != end)
        return std::nullopt;
    c.typed = {values[0], values[1], values[2], values[3], values[4]};
    return c;
}

ParsedCase ParseCase(std::string_view kind, std::span<const std::string_view> values,
                     std::size_t value_count, bool strict) {
    ParsedCase parsed;
    parsed.kind = KindOf(kind);
    if (parsed.kind == Kind::SingleEnded) {
        if (value_count != kSingleEndedValues) {
            parsed.error = "se takes 5 values, got " + std::to_string(value_count);
            return parsed;
        }
        if (strict && !(parsed.error = StrictError(values)).empty())
            return parsed;
        // Read in box order, all of them before any arithmetic.
        Ordinates o;
        o.Iamax = FieldValue(values[0]);
        o.Ia1 = FieldValue(values[1]);
        o.Ia0 = FieldValue(values[2]);
        o.Ia2 = FieldValue(values[3]);
        o.Iamin = FieldValue(values[4]);
        parsed.typed = {false, o, -1};
        parsed.ordinates = o;
        return parsed;
    }
    if (parsed.kind == Kind::PushPull) {
        if (value_count != kPushPullValues && value_count != kPushPullValues + 1) {
            parsed.error = "pp takes 3 values and an optional row, got " +
                           std::to_string(value_count) + " values";
            return parsed;
        }
        // The row is read before the boxes, as the window does.
        const std::string_view row_field =
            value_count > kPushPullValues ? values[kPushPullValues] : std::string_view{};
        const auto row = RowIndex(row_field);
        if (!row) {
            parsed.error = "row must be 1 to 10 or empty, got " + Quoted(row_field);
            return parsed;
        }
        if (strict && !(parsed.error = StrictError(values.first(kPushPullValues))).empty())
            return parsed;
        parsed.typed.push_pull = true;
        parsed.typed.row = *row;
        parsed.typed.typed.Iamax = FieldValue(values[0]);
        parsed.typed.typed.Ia1 = FieldValue(values[1]);
        parsed.typed.typed.Ia0 = FieldValue(values[2]);
        parsed.ordinates = CaseOrdinates(parsed.typed);
        return parsed;
    }
    parsed.error = "unknown kind " + Quoted(kind) + " (expected se or pp)";
    return parsed;
}

std::string_view StatusReason(PassStatus status) {
    switch (status) {
        case PassStatus::Undefined:
            return "coefficients undefined: the fundamental's amplitude is zero";
        case PassStatus::OutOfRange:
            return "coefficients undefined: values out of range";
        case PassStatus::Shown:
            break;
    }
    return {};
}

}  // namespace harmcalc::cli
