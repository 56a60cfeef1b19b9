#pragma once
// What the stage's and the designer's pictures draw alike: the font, the grid's and the axes'
// colours, a frame's coordinates, the rotated title of a vertical axis and a legend's stroke.

#include <string_view>

#include "plot/axis.h"
#include "plot/svg.h"

namespace harmcalc::plot {

inline constexpr std::string_view kFont = "DejaVu Sans, Liberation Sans, Arial, sans-serif";
inline constexpr double kTickFont = 12;  // the pictures' group font size
inline constexpr std::string_view kGridColour = "#e3e3e3";
inline constexpr std::string_view kAxisColour = "#333333";

// A plotting area in picture coordinates, and where an axis's value falls in it.
struct Frame {
    double left;
    double top;
    double right;
    double bottom;

    [[nodiscard]] double X(const Axis& axis, double value) const {
        return left + (right - left) * axis.Fraction(value);
    }
    [[nodiscard]] double Y(const Axis& axis, double value) const {
        return bottom - (bottom - top) * axis.Fraction(value);
    }
};

// A vertical axis's title at x, turned to read upwards, centred on the frame's height.
void VerticalTitle(SvgDocument& svg, double x, const Frame& frame, std::string_view text);

// A legend's sample of a line, 26 wide, set to sit beside a label whose baseline is y; the
// label goes at x + 32.
void LegendStroke(SvgDocument& svg, double x, double y, std::string_view colour,
                  std::string_view dash, double width);

}  // namespace harmcalc::plot
