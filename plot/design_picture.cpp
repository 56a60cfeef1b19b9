#include "plot/design_picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <vector>

#include "calc/figure_text.h"
#include "plot/axis.h"
#include "plot/picture_parts.h"
#include "plot/svg.h"

namespace harmcalc::plot {

namespace {

constexpr std::string_view kCurveColour = "#5a6f8f";
constexpr std::string_view kLineColour = "#c62828";
constexpr std::string_view kOrdinateColour = "#1f4e9e";
constexpr std::string_view kQuiescentColour = "#2e7d32";

// A signed zero reads as a plain zero in the designer's labels.
std::string Significant(double value, int digits, std::string_view separator) {
    return SignificantText(value == 0.0 ? 0.0 : value, digits, separator);
}

// The boxes of the labels placed so far, judged as a reader's tool judges them, so that a
// curve's label that would cover another is left out.
class LabelBoxes {
  public:
    bool Free(double x, double y, std::string_view text, double size, std::string_view anchor) {
        const Box b = BoxOf(x, y, text, size, anchor);
        for (const Box& o : boxes_) {
            if (b.l < o.r && o.l < b.r && b.t < o.b && o.t < b.b)
                return false;
        }
        return true;
    }
    void Add(double x, double y, std::string_view text, double size, std::string_view anchor) {
        boxes_.push_back(BoxOf(x, y, text, size, anchor));
    }

  private:
    struct Box {
        double l, t, r, b;
    };
    static Box BoxOf(double x, double y, std::string_view text, double size,
                     std::string_view anchor) {
        const auto characters = static_cast<double>(
            std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
        const double width = characters * size * 0.6 + 4.0;
        const double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
        return {left, y - size * 0.75 - 1.0, left + width, y + size * 0.2 + 1.0};
    }
    std::vector<Box> boxes_;
};

void Label(SvgDocument& svg, LabelBoxes& boxes, double x, double y, std::string_view text,
           std::string_view anchor = "start", double size = kTickFont,
           std::string_view colour = "#000000", std::string_view weight = "normal") {
    std::array<Attribute, 6> attributes{};
    std::size_t count = 0;
    attributes[count++] = {"x", x};
    attributes[count++] = {"y", y};
    if (size != kTickFont)
        attributes[count++] = {"font-size", size};
    if (anchor != "start")
        attributes[count++] = {"text-anchor", anchor};
    if (colour != "#000000")
        attributes[count++] = {"fill", colour};
    if (weight != "normal")
        attributes[count++] = {"font-weight", weight};
    svg.TextElement("text", std::span<const Attribute>(attributes).first(count), text);
    boxes.Add(x, y, text, size, anchor);
}

std::string ValueText(double v) {
    std::array<char, 40> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v).ptr;
    return std::string(buffer.data(), end);
}

void Ticks(SvgDocument& svg, LabelBoxes& boxes, const Frame& f, const Axis& x, const Axis* y,
           const Axis* y2) {
    for (std::size_t i = 0; i < x.ticks.size(); ++i) {
        const double px = f.X(x, x.ticks[i]);
        const std::string value = ValueText(x.ticks[i]);
        svg.Element("line", {{"class", "tick-x"},
                             {"data-value", std::string_view(value)},
                             {"x1", px},
                             {"y1", f.top},
                             {"x2", px},
                             {"y2", f.bottom},
                             {"stroke", kGridColour}});
        Label(svg, boxes, px, f.bottom + 16, x.labels[i], "middle");
    }
    if (y != nullptr) {
        for (std::size_t i = 0; i < y->ticks.size(); ++i) {
            const double py = f.Y(*y, y->ticks[i]);
            const std::string value = ValueText(y->ticks[i]);
            svg.Element("line", {{"class", "tick-y"},
                                 {"data-value", std::string_view(value)},
                                 {"x1", f.left},
                                 {"y1", py},
                                 {"x2", f.right},
                                 {"y2", py},
                                 {"stroke", kGridColour}});
            Label(svg, boxes, f.left - 6, py + 4, y->labels[i], "end");
        }
    }
    if (y2 != nullptr) {
        for (std::size_t i = 0; i < y2->ticks.size(); ++i) {
            const double py = f.Y(*y2, y2->ticks[i]);
            const std::string value = ValueText(y2->ticks[i]);
            svg.Element("line", {{"class", "tick-y2"},
                                 {"data-value", std::string_view(value)},
                                 {"x1", f.right},
                                 {"y1", py},
                                 {"x2", f.right + 5},
                                 {"y2", py},
                                 {"stroke", kAxisColour}});
            Label(svg, boxes, f.right + 8, py + 4, y2->labels[i], "start");
        }
    }
    svg.Element("rect", {{"x", f.left},
                         {"y", f.top},
                         {"width", f.right - f.left},
                         {"height", f.bottom - f.top},
                         {"fill", "none"},
                         {"stroke", kAxisColour}});
}

void ClipTo(SvgDocument& svg, const Frame& f, std::string_view id) {
    svg.Open("clipPath", {{"id", id}});
    svg.Element(
        "rect",
        {{"x", f.left}, {"y", f.top}, {"width", f.right - f.left}, {"height", f.bottom - f.top}});
    svg.Close();
}

constexpr std::array<std::string_view, 5> kOrdinateNames = {"Iamax", "Ia1", "Ia0", "Ia2", "Iamin"};

}  // namespace

void AppendCharacteristicsPicture(std::string& out, const design::StageDesign& d,
                                  std::string_view valve, std::string_view sep) {
    constexpr double kWidth = 980;
    constexpr double kHeight = 640;
    constexpr Frame f{80, 70, 740, 560};
    SvgDocument svg(out, kWidth, kHeight);
    svg.Open("g", {{"font-family", kFont}, {"font-size", kTickFont}});
    LabelBoxes boxes;

    // The push-pull picture draws one arm: its currents along the composite line.
    const std::array<double, 5>& arm = d.anode_currents;
    double ua_hi = 0.0;
    for (const design::CurveLine& c : d.curves)
        ua_hi = std::max(ua_hi, c.ua.empty() ? 0.0 : c.ua.back());
    const double line_end = d.ua0 + d.ia0 * d.line_resistance / 1000.0;
    ua_hi = std::max({ua_hi, d.anode_voltages[4] * 1.05, d.ua0 * 1.1});
    if (!d.push_pull)
        ua_hi = std::min(ua_hi, std::max(line_end * 1.1, d.anode_voltages[4] * 1.2));
    const double ia_hi = std::max(arm[0] * 1.35, d.ia0 * 2.0);
    const Axis x = MakeAxis(0.0, ua_hi, 8, sep);
    const Axis y = MakeAxis(0.0, ia_hi, 7, sep);

    std::string title(valve);
    title += d.push_pull ? ": двухтактный каскад, одно плечо" : ": анодные характеристики";
    Label(svg, boxes, f.left, 28, title, "start", 15, "#000000", "bold");
    std::string figures = "Кг = " + (d.texts[3].empty() ? std::string("—") : d.texts[3]) + " %";
    if (d.fourier)
        figures += ", THD = " + FixedText(d.thd, 2, sep) + " %";
    figures += ", P = " + Significant(d.power, 4, sep) +
               " Вт, ΔUa = " + Significant(d.ua_swing, 4, sep) + " В";
    Label(svg, boxes, f.left, 50, figures, "start", 13);

    Ticks(svg, boxes, f, x, &y, nullptr);
    Label(svg, boxes, (f.left + f.right) / 2, f.bottom + 36, AxisTitle("Ua", x, "V"), "middle", 13);
    VerticalTitle(svg, 24, f, AxisTitle("Ia", y, "mA"));
    ClipTo(svg, f, "frame");

    svg.Open("g", {{"clip-path", "url(#frame)"}, {"fill", "none"}});
    for (const design::CurveLine& c : d.curves) {
        std::vector<Point> points;
        for (std::size_t i = 0; i < c.ua.size(); ++i)
            points.push_back({f.X(x, c.ua[i]), f.Y(y, std::min(c.ia[i], ia_hi * 1.5))});
        svg.Polyline(points, {{"stroke", kCurveColour}, {"stroke-width", 1.3}});
    }
    // The load line across the frame: from where it leaves the top to where it meets Ia = 0
    // (or the frame's right edge).
    const auto line_ia = [&](double ua) {
        return d.ia0 + 1000.0 * (d.ua0 - ua) / d.line_resistance;
    };
    const double ua_top = d.ua0 - (ia_hi - d.ia0) * d.line_resistance / 1000.0;
    const double ua_left = std::max(0.0, ua_top);
    const double ua_right = std::min(ua_hi, line_end);
    if (d.push_pull) {
        // One arm's path over the swing on the composite line.
        std::vector<Point> path;
        for (std::size_t i = 0; i < d.swing_currents.size(); ++i)
            path.push_back({f.X(x, d.swing_anode_voltages[i]), f.Y(y, d.swing_currents[i])});
        svg.Polyline(path, {{"id", "load-line"}, {"stroke", kLineColour}, {"stroke-width", 2.0}});
    } else {
        svg.Polyline(std::array<Point, 2>{Point{f.X(x, ua_left), f.Y(y, line_ia(ua_left))},
                                          Point{f.X(x, ua_right), f.Y(y, line_ia(ua_right))}},
                     {{"id", "load-line"}, {"stroke", kLineColour}, {"stroke-width", 2.0}});
    }
    svg.Close();

    // The curves' labels at their last point within the frame, where there is room.
    for (const design::CurveLine& c : d.curves) {
        std::size_t last = c.ua.size();
        for (std::size_t i = 0; i < c.ua.size(); ++i) {
            if (c.ia[i] <= ia_hi && c.ua[i] <= ua_hi)
                last = i;
        }
        if (last == c.ua.size())
            continue;
        const double px = std::min(f.X(x, c.ua[last]), f.right - 4);
        const double py = std::max(f.Y(y, c.ia[last]) - 4, f.top + 14);
        const std::string text =
            FixedText(c.grid, c.grid == std::round(c.grid) ? 0 : 1, sep) + " В";
        if (boxes.Free(px, py, text, 11, "end"))
            Label(svg, boxes, px, py, text, "end", 11, std::string_view(kCurveColour));
    }

    // The swing of the anode voltage, a dimension line near the bottom.
    const double swing_y = f.bottom - 12;
    const double x1 = f.X(x, d.anode_voltages[0]);
    const double x2 = f.X(x, d.anode_voltages[4]);
    svg.Element("line", {{"id", "swing"},
                         {"x1", x1},
                         {"y1", swing_y},
                         {"x2", x2},
                         {"y2", swing_y},
                         {"stroke", kOrdinateColour},
                         {"stroke-width", 1.2},
                         {"stroke-dasharray", "5 3"}});
    Label(svg, boxes, (x1 + x2) / 2, swing_y - 6, "ΔUa", "middle", 11, kOrdinateColour);
    for (const double px : {x1, x2}) {
        svg.Element("line", {{"x1", px},
                             {"y1", swing_y - 5},
                             {"x2", px},
                             {"y2", swing_y + 5},
                             {"stroke", kOrdinateColour}});
    }

    // The quiescent point and the five ordinates, each marked and named with its current.
    const double qx = f.X(x, d.ua0);
    const double qy = f.Y(y, d.ia0);
    svg.Element("circle", {{"id", "quiescent"},
                           {"cx", qx},
                           {"cy", qy},
                           {"r", 6.0},
                           {"fill", "none"},
                           {"stroke", kQuiescentColour},
                           {"stroke-width", 2.0}});
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string id = "ordinate-" + std::string(kOrdinateNames[i]);
        const std::string ua = ValueText(d.anode_voltages[i]);
        const std::string current = ValueText(arm[i]);
        svg.Element("circle", {{"id", std::string_view(id)},
                               {"data-ua", std::string_view(ua)},
                               {"data-ia", std::string_view(current)},
                               {"cx", f.X(x, d.anode_voltages[i])},
                               {"cy", f.Y(y, arm[i])},
                               {"r", 4.0},
                               {"fill", "#ffffff"},
                               {"stroke", kOrdinateColour},
                               {"stroke-width", 1.8}});
    }
    // Their labels beside the markers, and the same in the panel at the right.
    for (std::size_t i = 0; i < 5; ++i) {
        const double px = f.X(x, d.anode_voltages[i]) + 8;
        const double py = f.Y(y, arm[i]) - 6;
        const std::string text = std::string(kOrdinateNames[i]);
        if (boxes.Free(px, py, text, 11, "start"))
            Label(svg, boxes, px, py, text, "start", 11, kOrdinateColour);
    }
    const double panel = f.right + 20;
    double row = f.top + 10;
    Label(svg, boxes, panel, row, d.push_pull ? "Ординаты плеча" : "Ординаты", "start", 13,
          "#000000", "bold");
    for (std::size_t i = 0; i < 5; ++i) {
        row += 20;
        Label(svg, boxes, panel, row,
              std::string(kOrdinateNames[i]) + " = " + Significant(arm[i], 5, sep) + " мА", "start",
              12, kOrdinateColour);
        row += 16;
        Label(svg, boxes, panel + 12, row,
              "Ug = " + Significant(d.grids[i], 4, sep) +
                  " В, Ua = " + Significant(d.anode_voltages[i], 4, sep) + " В",
              "start", 11);
    }
    row += 28;
    Label(svg, boxes, panel, row, "Точка покоя", "start", 13, "#000000", "bold");
    row += 18;
    Label(svg, boxes, panel, row, "Ua0 = " + Significant(d.ua0, 5, sep) + " В", "start", 12,
          kQuiescentColour);
    row += 18;
    Label(svg, boxes, panel, row, "Ia0 = " + Significant(d.ia0, 5, sep) + " мА", "start", 12,
          kQuiescentColour);
    row += 18;
    Label(svg, boxes, panel, row, "Eg0 = " + Significant(d.eg0, 4, sep) + " В", "start", 12,
          kQuiescentColour);
    row += 18;
    Label(svg, boxes, panel, row, "Pa = " + Significant(d.dissipation, 4, sep) + " Вт", "start", 12,
          kQuiescentColour);
    row += 28;
    Label(svg, boxes, panel, row, "ΔUa = " + Significant(d.ua_swing, 4, sep) + " В", "start", 12,
          kOrdinateColour);
    row += 18;
    const double load = d.line_resistance * (d.push_pull ? 4.0 : 1.0);
    Label(svg, boxes, panel, row,
          std::string(d.push_pull ? "Raa = " : "Ra = ") +
              (load >= 1e3 ? Significant(load / 1e3, 4, sep) + " кОм"
                           : Significant(load, 4, sep) + " Ом"),
          "start", 12, kLineColour);
    svg.Finish();
}

void AppendSweepPicture(std::string& out, const design::SweepResult& s, std::string_view quantity,
                        std::string_view unit, std::string_view valve, std::string_view sep) {
    constexpr double kWidth = 960;
    constexpr double kHeight = 560;
    constexpr Frame f{80, 90, 860, 480};
    SvgDocument svg(out, kWidth, kHeight);
    svg.Open("g", {{"font-family", kFont}, {"font-size", kTickFont}});
    LabelBoxes boxes;
    const design::SweepAxis& axis = s.axes.front();
    const bool kilo = unit == "Ом" && std::max(std::fabs(axis.from), std::fabs(axis.to)) >= 1e4;
    const double scale = kilo ? 1e-3 : 1.0;
    const std::string x_title =
        std::string(quantity) + " (" + (kilo ? std::string("кОм") : std::string(unit)) + ")";
    double lo = std::min(axis.from, axis.to) * scale;
    double hi = std::max(axis.from, axis.to) * scale;
    if (lo == hi) {
        lo -= 1.0;
        hi += 1.0;
    }
    double k_hi = 0.0;
    double p_hi = 0.0;
    for (const design::SweepPoint& p : s.points) {
        if (!p.valid)
            continue;
        k_hi = std::max({k_hi, p.result.Harm2, p.result.Harm3, p.result.HarmTotal, p.thd});
        p_hi = std::max(p_hi, p.power);
    }
    const Axis x = MakeAxis(lo, hi, 8, sep);
    const Axis y = MakeAxis(0.0, k_hi > 0.0 ? k_hi : 1.0, 6, sep);
    const Axis y2 = MakeAxis(0.0, p_hi > 0.0 ? p_hi : 1.0, 6, sep);

    Label(svg, boxes, f.left, 28, std::string(valve) + ": искажения и мощность", "start", 15,
          "#000000", "bold");
    struct Series {
        std::string_view name;
        std::string_view colour;
        std::string_view dash;
        int which;
    };
    constexpr std::array<Series, 5> kSeries = {{{"Кг2", "#1f4e9e", "none", 0},
                                                {"Кг3", "#c62828", "none", 1},
                                                {"Кг", "#111111", "none", 2},
                                                {"THD", "#111111", "6 4", 3},
                                                {"P", "#2e7d32", "2 3", 4}}};
    double legend = f.left;
    for (const Series& series : kSeries) {
        LegendStroke(svg, legend, 60, series.colour, series.dash, 2.0);
        Label(svg, boxes, legend + 32, 60,
              series.which == 4 ? std::string("P (Вт, правая шкала)") : std::string(series.name));
        legend += series.which == 4 ? 200 : 90;
    }
    if (s.least) {
        const design::SweepPoint& p = s.points[*s.least];
        Label(svg, boxes, legend + 20, 60,
              "наименьший Кг = " + FixedText(p.result.HarmTotal, 2, sep) + " % при " +
                  Significant(p.x * scale, 4, sep) + " " + (kilo ? "кОм" : std::string(unit)));
    }

    Ticks(svg, boxes, f, x, &y, &y2);
    Label(svg, boxes, (f.left + f.right) / 2, f.bottom + 36, x_title, "middle", 13);
    VerticalTitle(svg, 24, f, AxisTitle("Кг", y, "%"));
    VerticalTitle(svg, kWidth - 14, f, AxisTitle("P", y2, "Вт"));
    ClipTo(svg, f, "frame");
    svg.Open("g", {{"clip-path", "url(#frame)"}, {"fill", "none"}});
    for (const Series& series : kSeries) {
        // Invalid points break the line: each valid run is a polyline of its own.
        std::vector<Point> run;
        const auto flush = [&] {
            if (run.size() == 1) {
                svg.Element(
                    "circle",
                    {{"cx", run[0].x}, {"cy", run[0].y}, {"r", 1.5}, {"fill", series.colour}});
            } else if (run.size() > 1) {
                svg.Polyline(run, {{"class", "series"},
                                   {"data-name", series.name},
                                   {"stroke", series.colour},
                                   {"stroke-width", 2.0},
                                   {"stroke-dasharray", series.dash}});
            }
            run.clear();
        };
        for (const design::SweepPoint& p : s.points) {
            if (!p.valid) {
                flush();
                continue;
            }
            const std::array<double, 5> v = {p.result.Harm2, p.result.Harm3, p.result.HarmTotal,
                                             p.thd, p.power};
            const double value = v[static_cast<std::size_t>(series.which)];
            run.push_back(
                {f.X(x, p.x * scale), series.which == 4 ? f.Y(y2, value) : f.Y(y, value)});
        }
        flush();
    }
    svg.Close();
    if (s.least) {
        const design::SweepPoint& p = s.points[*s.least];
        const std::string value = ValueText(p.x);
        svg.Element("circle", {{"id", "least"},
                               {"data-x", std::string_view(value)},
                               {"cx", f.X(x, p.x * scale)},
                               {"cy", f.Y(y, p.result.HarmTotal)},
                               {"r", 6.0},
                               {"fill", "none"},
                               {"stroke", "#e65100"},
                               {"stroke-width", 2.5}});
    }
    svg.Finish();
}

}  // namespace harmcalc::plot
