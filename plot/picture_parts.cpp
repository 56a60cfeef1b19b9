#include "plot/picture_parts.h"

#include <string>

namespace harmcalc::plot {

void VerticalTitle(SvgDocument& svg, double x, const Frame& frame, std::string_view text) {
    std::string transform = "rotate(-90 ";
    AppendCoordinate(transform, x);
    transform += ' ';
    const double y = (frame.top + frame.bottom) / 2;
    AppendCoordinate(transform, y);
    transform += ')';
    svg.TextElement("text",
                    {{"x", x},
                     {"y", y},
                     {"font-size", 13.0},
                     {"text-anchor", "middle"},
                     {"transform", std::string_view(transform)}},
                    text);
}

void LegendStroke(SvgDocument& svg, double x, double y, std::string_view colour,
                  std::string_view dash, double width) {
    svg.Element("line", {{"x1", x},
                         {"y1", y - 4},
                         {"x2", x + 26},
                         {"y2", y - 4},
                         {"stroke", colour},
                         {"stroke-width", width},
                         {"stroke-dasharray", dash}});
}

}  // namespace harmcalc::plot
