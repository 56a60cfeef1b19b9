#pragma once
// A digitised family made from a model, as a digitiser would export it, for the tests.

#include <charconv>
#include <string>

#include "design/valve.h"

namespace harmcalc::testing_support {

// Curves at first, first + step, ... (count of them), points every ua_step volts from 0 to
// ua_top; the header "Ua" then "Ug=G", cells separated by delimiter, full stops.
inline std::string FamilyCsv(const design::KorenParameters& model, double first, double step,
                             int count, double ua_top, double ua_step, char delimiter) {
    const auto number = [](double v) {
        char digits[64];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        return std::string(digits, end);
    };
    std::string csv = "Ua";
    for (int k = 0; k < count; ++k)
        csv += std::string(1, delimiter) + "Ug=" + number(first + step * k);
    csv += "\n";
    for (double ua = 0.0; ua <= ua_top + 1e-9; ua += ua_step) {
        csv += number(ua);
        for (int k = 0; k < count; ++k)
            csv += delimiter + number(design::KorenCurrent(model, ua, first + step * k));
        csv += "\n";
    }
    return csv;
}

}  // namespace harmcalc::testing_support
