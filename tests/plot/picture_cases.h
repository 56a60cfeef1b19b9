#pragma once
// The stage pictures the plot's suites make: the README's cases, the push-pull case at every row
// of the list, and the cases at the edges of the picture's scales and texts.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/pass.h"
#include "calc/stage_analysis.h"
#include "plot/stage_picture.h"

namespace harmcalc::plot::picture_testing {

struct PictureRow {
    std::string name;
    StageCase input;
    std::string separator = ",";
};

inline void PrintTo(const PictureRow& row, std::ostream* out) {
    *out << row.name;
}

inline StageCase Se(double a, double b, double c, double d, double e) {
    return {false, {a, b, c, d, e}, -1};
}
inline StageCase Pp(double a, double b, double c, std::int16_t row) {
    return {true, {a, b, c, 0, 0}, row};
}

// The picture of a case, drawn from its report as every caller draws it.
inline PassStatus Draw(std::string& out, const StageCase& c, std::string_view separator) {
    return AppendStagePicture(out, ReportStage(c, separator));
}

inline std::vector<PictureRow> PictureRows() {
    std::vector<PictureRow> rows = {
        {"SingleEnded", Se(100, 75, 50, 27, 5)},
        {"SingleEndedFullStop", Se(100, 75, 50, 27, 5), "."},
        {"PushPull", Pp(120, 75, 40, 2)},
        {"PushPullWithoutAsymmetry", Pp(120, 75, 40, -1)},
        {"Negative", Se(-5, -20, -40, -71, -100)},
        {"Tiny", Se(1.3e-9, 9.1e-10, 5e-10, 2.2e-10, 1e-11)},
        {"Huge", Se(7.1e150, 5e150, 3.3e150, 1.2e150, -4e149)},
        {"NearlyFlat", Se(50, 50, 50, 50, 50.00000000001)},
        {"Linear", Se(100, 75, 50, 25, 0)},
        {"FundamentalTurns", Se(2, -0.5, 0, 0.5, -2)},
        // Harmonics above the fundamental: bars above 0 dB, the curve in the thousands.
        {"HarmonicsAboveFundamental", Se(11, 0, 0, 0, 10)},
        {"Lopsided", Se(1e-3, 0, 0, 0, 1e3)},
        {"LongValues",
         Se(-2.2250738585072014e-150, -1.2345678901234567e-150, -2.2250738585072014e-150,
            -1.2345678901234568e-150, -1.2345678901234567e-158)},
        // A push-pull pair read as one arm's three ordinates: the class-B form far off.
        {"PushPullClassA", Pp(45.61, 39.85, 34.55, 0)},
        // A separator is the user's: even a strange one cannot break the document.
        {"MarkupSeparator", Se(100, 75, 50, 27, 5), "<&>"},
        {"InvalidSeparator", Se(100, 75, 50, 27, 5), "\xFF"},
        {"WideSeparator", Se(100, 75, 50, 27, 5), "\xD9\xAB"},
    };
    return rows;
}

// The README's push-pull case at every row of the asymmetry list, and with none.
inline std::vector<PictureRow> PushPullRowPictures() {
    std::vector<PictureRow> rows;
    for (std::int16_t row = -1; row < 10; ++row)
        rows.push_back({"PushPullRow" + std::to_string(row + 1), Pp(120, 75, 40, row)});
    return rows;
}

}  // namespace harmcalc::plot::picture_testing
