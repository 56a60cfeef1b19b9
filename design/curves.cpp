#include "design/curves.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace harmcalc::design {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kTypesetMinus = "\xE2\x88\x92";  // U+2212

struct Cell {
    std::string_view text;  // trimmed of blanks
    std::size_t column = 1;
};

struct Line {
    std::size_t number = 0;
    std::vector<Cell> cells;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s, char delimiter) {
    const auto blank = [&](char c) { return c != delimiter && IsBlank(c); };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Characters, not bytes, so that a column counts as an editor shows it.
std::size_t CharacterCount(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::vector<Cell> SplitCells(std::string_view line, char delimiter) {
    std::vector<Cell> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(delimiter, start);
        const std::string_view raw = line.substr(start, end - start);
        std::size_t lead = 0;
        while (lead < raw.size() && raw[lead] != delimiter && IsBlank(raw[lead]))
            ++lead;
        cells.push_back({Trim(raw, delimiter), CharacterCount(line.substr(0, start + lead)) + 1});
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return cells;
}

// A number in the file's form: optional sign, digits with at most one decimal mark, optional
// exponent; nothing else in the cell.
std::optional<double> ReadNumber(std::string_view text, char decimal_mark) {
    std::string plain;
    if (text.starts_with(kTypesetMinus)) {
        plain = "-";
        text.remove_prefix(kTypesetMinus.size());
    }
    bool digit = false;
    for (const char c : text) {
        if (c == decimal_mark) {
            plain += '.';
        } else if (c == '.' || c == ',') {
            return std::nullopt;  // the other mark: a file holds to one
        } else {
            digit = digit || (c >= '0' && c <= '9');
            plain += c;
        }
    }
    if (!digit)
        return std::nullopt;
    return FiniteNumber(plain);
}

std::string Echo(std::string_view text) {
    std::string out = "'";
    std::size_t shown = 0;
    for (const char c : text) {
        if (shown++ == 40) {
            out += "\xE2\x80\xA6";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[byte >> 4U];
            out += kHex[byte & 15U];
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string VoltsText(double v) {
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v).ptr;
    return std::string(digits.data(), end) + " V";
}

// Sniffs the delimiter from the header and the decimal mark from the data: a tab or a
// semicolon where the header has one, else a comma; with a comma delimiter the mark is a full
// stop, otherwise a comma if any data cell has one.
char SniffDelimiter(std::string_view header) {
    if (header.find('\t') != std::string_view::npos)
        return '\t';
    if (header.find(';') != std::string_view::npos)
        return ';';
    return ',';
}

}  // namespace

std::string FormatCurveFileError(std::string_view file, const CurveFileError& e) {
    std::string text(file);
    text += ':' + std::to_string(e.line) + ':' + std::to_string(e.column) + ": " + e.reason;
    return text;
}

std::variant<double, std::string> ReadGridHeader(std::string_view cell, char decimal_mark) {
    std::string_view s = cell;
    // A name before an equals sign: Ug=, Uc=, Eg=, Vg=, Vgk=.
    if (const std::size_t eq = s.find('='); eq != std::string_view::npos)
        s = Trim(s.substr(eq + 1), '\0');
    // A unit after the number: V or the Cyrillic В, with or without a space.
    for (const std::string_view unit :
         {std::string_view("V"), std::string_view("v"), std::string_view("\xD0\x92"),
          std::string_view("\xD0\xB2")}) {
        if (s.ends_with(unit)) {
            s = Trim(s.substr(0, s.size() - unit.size()), '\0');
            break;
        }
    }
    const auto value = ReadNumber(s, decimal_mark);
    if (!value)
        return "not a grid voltage: " + Echo(cell);
    return *value == 0.0 ? 0.0 : *value;
}

std::variant<Family, CurveFileError> ReadFamily(std::string_view text) {
    if (text.starts_with(kBom))
        text.remove_prefix(kBom.size());
    std::vector<std::pair<std::size_t, std::string_view>> raw_lines;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (Trim(line, '\0').empty() || line.starts_with('#'))
            continue;
        raw_lines.emplace_back(number, line);
    }
    if (raw_lines.empty())
        return CurveFileError{number == 0 ? 1 : number, 1, "no header line: the file is empty"};

    const char delimiter = SniffDelimiter(raw_lines.front().second);
    char mark = '.';
    std::vector<Line> lines;
    for (const auto& [n, line] : raw_lines) {
        lines.push_back({n, SplitCells(line, delimiter)});
        if (delimiter != ',' && lines.size() > 1) {
            for (const Cell& c : lines.back().cells) {
                if (c.text.find(',') != std::string_view::npos)
                    mark = ',';
            }
        }
    }
    if (delimiter != ',' && mark == '.') {
        // A header like "-2,5" with full stops nowhere in the data still means a comma.
        for (const Cell& c : lines.front().cells) {
            if (c.text.find(',') != std::string_view::npos)
                mark = ',';
        }
    }

    const Line& header = lines.front();
    // Pairs when every other header cell is a label and the others are grid voltages.
    bool pairs = header.cells.size() >= 4 && header.cells.size() % 2 == 0;
    for (std::size_t i = 0; pairs && i < header.cells.size(); ++i) {
        const bool is_grid =
            std::holds_alternative<double>(ReadGridHeader(header.cells[i].text, mark));
        if (is_grid != (i % 2 == 1))
            pairs = false;
    }
    const std::size_t stride = pairs ? 2 : 1;
    const std::size_t first_curve = 1;

    Family family;
    std::vector<std::size_t> header_column;
    for (std::size_t i = first_curve; i < header.cells.size(); i += stride) {
        const Cell& cell = header.cells[i];
        auto grid = ReadGridHeader(cell.text, mark);
        if (const auto* reason = std::get_if<std::string>(&grid))
            return CurveFileError{header.number, cell.column, *reason};
        const double g = std::get<double>(grid);
        for (std::size_t k = 0; k < family.curves.size(); ++k) {
            if (family.curves[k].grid == g) {
                return CurveFileError{header.number, cell.column,
                                      "duplicate grid voltage " + VoltsText(g) +
                                          " (also at column " + std::to_string(header_column[k]) +
                                          ")"};
            }
        }
        family.curves.push_back({g, {}, {}});
        header_column.push_back(cell.column);
    }
    if (family.curves.size() < 2) {
        return CurveFileError{
            header.number, 1,
            "fewer than two curves: the header names " + std::to_string(family.curves.size())};
    }

    std::vector<std::size_t> last_line(family.curves.size(), 0);
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const Line& line = lines[l];
        if (line.cells.size() > header.cells.size()) {
            return CurveFileError{line.number, line.cells[header.cells.size()].column,
                                  "more cells than the header has columns (" +
                                      std::to_string(header.cells.size()) + ")"};
        }
        std::optional<double> shared_ua;
        if (!pairs && !line.cells.empty() && !line.cells[0].text.empty()) {
            shared_ua = ReadNumber(line.cells[0].text, mark);
            if (!shared_ua) {
                return CurveFileError{line.number, line.cells[0].column,
                                      "not a number: " + Echo(line.cells[0].text)};
            }
        }
        for (std::size_t k = 0; k < family.curves.size(); ++k) {
            const std::size_t ia_index = pairs ? 2 * k + 1 : k + 1;
            const std::size_t ua_index = pairs ? 2 * k : 0;
            if (ia_index >= line.cells.size() && ua_index >= line.cells.size())
                break;
            const Cell* ia_cell = ia_index < line.cells.size() ? &line.cells[ia_index] : nullptr;
            const Cell& ua_cell = line.cells[ua_index];
            const bool has_ia = ia_cell != nullptr && !ia_cell->text.empty();
            if (pairs && !ua_cell.text.empty() && !has_ia) {
                return CurveFileError{line.number, ua_cell.column,
                                      "Ua without a current beside it"};
            }
            if (!has_ia)
                continue;
            std::optional<double> ua = shared_ua;
            if (pairs && !ua_cell.text.empty()) {
                ua = ReadNumber(ua_cell.text, mark);
                if (!ua) {
                    return CurveFileError{line.number, ua_cell.column,
                                          "not a number: " + Echo(ua_cell.text)};
                }
            }
            if (!ua) {
                return CurveFileError{line.number, ia_cell->column, "a current without Ua"};
            }
            const auto ia = ReadNumber(ia_cell->text, mark);
            if (!ia) {
                return CurveFileError{line.number, ia_cell->column,
                                      "not a number: " + Echo(ia_cell->text)};
            }
            if (*ia < 0.0) {
                return CurveFileError{line.number, ia_cell->column,
                                      "negative current " + Echo(ia_cell->text)};
            }
            Curve& curve = family.curves[k];
            if (!curve.ua.empty() && !(*ua > curve.ua.back())) {
                return CurveFileError{
                    line.number, pairs ? ua_cell.column : line.cells[0].column,
                    "Ua not increasing along the curve Ug = " + VoltsText(curve.grid) + " (line " +
                        std::to_string(last_line[k]) + " has " + VoltsText(curve.ua.back()) + ")"};
            }
            curve.ua.push_back(*ua);
            curve.ia.push_back(*ia == 0.0 ? 0.0 : *ia);
            last_line[k] = line.number;
        }
    }
    for (std::size_t k = 0; k < family.curves.size(); ++k) {
        if (family.curves[k].ua.size() < 2) {
            return CurveFileError{header.number, header_column[k],
                                  "the curve Ug = " + VoltsText(family.curves[k].grid) +
                                      " has fewer than two points"};
        }
    }
    std::sort(family.curves.begin(), family.curves.end(),
              [](const Curve& a, const Curve& b) { return a.grid < b.grid; });
    return family;
}

std::optional<double> FiniteNumber(std::string_view c_text) {
    if (c_text.starts_with('+'))
        c_text.remove_prefix(1);
    const char* const last = c_text.data() + c_text.size();
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(c_text.data(), last, value, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace harmcalc::design
