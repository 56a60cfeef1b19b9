#pragma once
// Reading a digitised family of anode curves, as curve digitisers and spreadsheets export it.
//
// The first line names the columns: the first Ua (any label), then one column of Ia (mA) per
// grid voltage, its header the grid voltage (0, -2, -2V, Ug=-2, −2 В). Each further line holds
// Ua (V) and the currents, a cell left empty where a curve has no point. Or each curve brings its
// own Ua: the columns go in pairs, a Ua label then the grid voltage, and each line holds a Ua
// and an Ia for every curve. Cells are separated by commas, semicolons or tabs, numbers have a
// decimal full stop or comma (the delimiter and the mark are judged from the file and then held
// to), the text is UTF-8 with or without a byte-order mark, lines end in LF or CRLF. Lines that
// are empty or start with # are passed over.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "design/valve.h"

namespace harmcalc::design {

// Where a file is wrong: the 1-based line and the 1-based character column where the cell
// starts, and why.
struct CurveFileError {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string reason;
};

// "FILE:LINE:COLUMN: reason".
[[nodiscard]] std::string FormatCurveFileError(std::string_view file, const CurveFileError& e);

// The family in the text, or its first fault; nothing is taken from a file with a fault.
[[nodiscard]] std::variant<Family, CurveFileError> ReadFamily(std::string_view text);

// The grid voltage a column header names, as ReadFamily reads it; none when it names none.
[[nodiscard]] std::variant<double, std::string> ReadGridHeader(std::string_view cell,
                                                               char decimal_mark);

// The double a number's C-locale text spells to its end, a leading + allowed; none when the text
// is anything else or the value is not finite. The one last step of the designer's number readers.
[[nodiscard]] std::optional<double> FiniteNumber(std::string_view c_text);

}  // namespace harmcalc::design
