#include "plot/stage_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "plot/axis.h"
#include "plot/picture_parts.h"
#include "plot/svg.h"

namespace harmcalc::plot {

namespace {

// ---- Layout ---------------------------------------------------------------------------------

constexpr double kWidth = 960;
constexpr double kHeight = 790;
constexpr Frame kWaveFrame{80, 130, 920, 345};
// The bars' scale starts below the box's top, leaving room for the labels of the tallest bar.
constexpr Frame kSpectrumFrame{80, 490, 440, 700};
constexpr double kSpectrumBoxTop = 450;
constexpr Frame kDriveFrame{570, 470, 920, 700};

constexpr std::string_view kCurrentColour = "#1f4e9e";
constexpr std::string_view kFundamentalColour = "#6f6f6f";
constexpr std::string_view kQuiescentColour = "#2e7d32";
constexpr std::string_view kMeanColour = "#c62828";

struct Series {
    std::string_view name;
    std::string_view colour;
    std::string_view dash;
};
constexpr std::array<Series, 4> kDriveSeries = {{{"Кг2", "#1f4e9e", "none"},
                                                 {"Кг3", "#c62828", "none"},
                                                 {"Кг4", "#2e7d32", "none"},
                                                 {"Кг", "#111111", "7 4"}}};

void Label(SvgDocument& svg, double x, double y, std::string_view text,
           std::string_view anchor = "start", double size = kTickFont,
           std::string_view weight = "normal", std::string_view colour = "#000000") {
    // Only what differs from the picture's defaults (its group's size, black, normal, start):
    // a picture has some seventy labels.
    std::array<Attribute, 6> attributes{};
    std::size_t count = 0;
    attributes[count++] = {"x", x};
    attributes[count++] = {"y", y};
    if (size != kTickFont)
        attributes[count++] = {"font-size", size};
    if (weight != "normal")
        attributes[count++] = {"font-weight", weight};
    if (anchor != "start")
        attributes[count++] = {"text-anchor", anchor};
    if (colour != "#000000")
        attributes[count++] = {"fill", colour};
    svg.TextElement("text", std::span<const Attribute>(attributes).first(count), text);
}

void HorizontalGrid(SvgDocument& svg, const Frame& frame, const Axis& axis) {
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
        const double y = frame.Y(axis, axis.ticks[i]);
        svg.Element("line", {{"x1", frame.left},
                             {"y1", y},
                             {"x2", frame.right},
                             {"y2", y},
                             {"stroke", kGridColour}});
        Label(svg, frame.left - 6, y + 4, axis.labels[i], "end");
    }
}

void Box(SvgDocument& svg, const Frame& frame, double top) {
    svg.Element("rect", {{"x", frame.left},
                         {"y", top},
                         {"width", frame.right - frame.left},
                         {"height", frame.bottom - top},
                         {"fill", "none"},
                         {"stroke", kAxisColour},
                         {"stroke-width", 1.0}});
}

void LegendLine(SvgDocument& svg, double x, double y, std::string_view colour,
                std::string_view dash, double width, std::string_view text) {
    LegendStroke(svg, x, y, colour, dash, width);
    Label(svg, x + 32, y, text);
}

void Marker(SvgDocument& svg, double x, double y, double radius, std::string_view colour) {
    svg.Element("circle", {{"cx", x},
                           {"cy", y},
                           {"r", radius},
                           {"fill", "#ffffff"},
                           {"stroke", colour},
                           {"stroke-width", 1.5}});
}

// ---- The panels -----------------------------------------------------------------------------

void WavePanel(SvgDocument& svg, const StageReport& report) {
    const Frame& f = kWaveFrame;
    const StageAnalysis& s = report.analysis;
    const std::string_view separator = report.decimal_separator;
    const auto& samples = report.period;
    double lo = std::min(s.ordinates.Ia0, s.mean_current);
    double hi = std::max(s.ordinates.Ia0, s.mean_current);
    for (const auto& p : samples) {
        lo = std::min({lo, p.current, p.fundamental});
        hi = std::max({hi, p.current, p.fundamental});
    }
    const Axis y = MakeAxis(lo, hi, 6, separator);
    Axis x;
    x.lo = 0;
    x.hi = 360;

    Label(svg, f.left, 100, "Анодный ток за период", "start", 14, "bold");
    LegendLine(svg, f.left, 120, kCurrentColour, "none", 2.2, "ток i(θ)");
    LegendLine(svg, f.left + 120, 120, kFundamentalColour, "6 4", 1.4, "первая гармоника");
    LegendLine(svg, f.left + 300, 120, kQuiescentColour, "none", 1.2, "Ia0");
    LegendLine(svg, f.left + 370, 120, kMeanColour, "8 3 2 3", 1.4, "среднее Ia0 + ΔI");
    Marker(svg, f.left + 565, 116, 4, "#000000");
    Label(svg, f.left + 577, 120, "ординаты (0°, 60°, 90°, 120°, 180°)");

    HorizontalGrid(svg, f, y);
    for (int degrees = 0; degrees <= 360; degrees += 30) {
        const double px = f.X(x, degrees);
        svg.Element(
            "line",
            {{"x1", px}, {"y1", f.top}, {"x2", px}, {"y2", f.bottom}, {"stroke", kGridColour}});
        Label(svg, px, f.bottom + 16, std::to_string(degrees) + "°", "middle");
    }
    Box(svg, f, f.top);
    Label(svg, (f.left + f.right) / 2, f.bottom + 34, "θ (°)", "middle", 13);
    VerticalTitle(svg, 24, f, AxisTitle("Ia", y, "mA"));

    const auto level = [&](double value, std::string_view colour, std::string_view dash,
                           double width) {
        const double py = f.Y(y, value);
        svg.Element("line", {{"x1", f.left},
                             {"y1", py},
                             {"x2", f.right},
                             {"y2", py},
                             {"stroke", colour},
                             {"stroke-width", width},
                             {"stroke-dasharray", dash}});
    };
    level(s.ordinates.Ia0, kQuiescentColour, "none", 1.2);
    level(s.mean_current, kMeanColour, "8 3 2 3", 1.4);

    std::vector<Point> fundamental;
    std::vector<Point> current;
    fundamental.reserve(samples.size());
    current.reserve(samples.size());
    for (const auto& p : samples) {
        fundamental.push_back({f.X(x, p.degrees), f.Y(y, p.fundamental)});
        current.push_back({f.X(x, p.degrees), f.Y(y, p.current)});
    }
    svg.Polyline(fundamental, {{"fill", "none"},
                               {"stroke", kFundamentalColour},
                               {"stroke-width", 1.4},
                               {"stroke-dasharray", "6 4"}});
    svg.Polyline(current, {{"fill", "none"},
                           {"stroke", kCurrentColour},
                           {"stroke-width", 2.2},
                           {"stroke-linejoin", "round"}});
    const std::array<double, 5> typed = {s.ordinates.Iamax, s.ordinates.Ia1, s.ordinates.Ia0,
                                         s.ordinates.Ia2, s.ordinates.Iamin};
    for (std::size_t i = 0; i < typed.size(); ++i)
        Marker(svg, f.X(x, kOrdinateDegrees[i]), f.Y(y, typed[i]), 4, "#000000");
}

void SpectrumPanel(SvgDocument& svg, const StageReport& report) {
    const Frame& f = kSpectrumFrame;
    const std::string_view separator = report.decimal_separator;
    const auto& levels = report.bar_levels;
    double lo = -20;
    double hi = 0;
    for (const auto& l : levels) {
        if (l) {
            lo = std::min(lo, *l);
            hi = std::max(hi, *l);
        }
    }
    Axis y = MakeAxis(lo, hi, 5, separator);
    // The lowest bar stands well clear of the floor.
    if (y.ticks.size() >= 2) {
        const double step = y.ticks[1] - y.ticks[0];
        if (lo - y.lo < step / 2)
            y = MakeAxis(lo - step, hi, 5, separator);
    }

    Label(svg, f.left, 420, "Гармоники относительно первой", "start", 14, "bold");
    HorizontalGrid(svg, f, y);
    Box(svg, f, kSpectrumBoxTop);
    VerticalTitle(svg, 24, f, AxisTitle("Уровень", y, "дБ"));

    const double slot = (f.right - f.left) / 4;
    for (std::size_t n = 0; n < 4; ++n) {
        const double centre = f.left + slot * (static_cast<double>(n) + 0.5);
        double top = f.bottom;
        if (levels[n]) {
            top = f.Y(y, *levels[n]);
            svg.Element("rect", {{"x", centre - slot * 0.3},
                                 {"y", top},
                                 {"width", slot * 0.6},
                                 {"height", f.bottom - top},
                                 {"fill", n == 0 ? "#8aa6d6" : "#1f4e9e"}});
        }
        Label(svg, centre, top - 22, report.bar_percents[n], "middle");
        Label(svg, centre, top - 7, report.bar_levels_text[n], "middle");
        static constexpr std::array<std::string_view, 4> kNames = {"1-я", "2-я", "3-я", "4-я"};
        Label(svg, centre, f.bottom + 16, kNames[n], "middle");
    }
    Label(svg, (f.left + f.right) / 2, f.bottom + 34, "Гармоника", "middle", 13);
}

void DrivePanel(SvgDocument& svg, const StageReport& report) {
    const Frame& f = kDriveFrame;
    const std::string_view separator = report.decimal_separator;
    const double hi = report.drive_peak;
    const Axis y = MakeAxis(0, hi > 0 ? hi : 1, 5, separator);
    Axis x;
    x.lo = 0;
    x.hi = 100;

    Label(svg, f.left, 420, "Кг при меньшем возбуждении", "start", 14, "bold");
    for (std::size_t i = 0; i < kDriveSeries.size(); ++i) {
        LegendLine(svg, f.left + 88 * static_cast<double>(i), 445, kDriveSeries[i].colour,
                   kDriveSeries[i].dash, 2, kDriveSeries[i].name);
    }
    HorizontalGrid(svg, f, y);
    for (int percent = 0; percent <= 100; percent += 20) {
        const double px = f.X(x, percent);
        svg.Element(
            "line",
            {{"x1", px}, {"y1", f.top}, {"x2", px}, {"y2", f.bottom}, {"stroke", kGridColour}});
        Label(svg, px, f.bottom + 16, std::to_string(percent), "middle");
    }
    Box(svg, f, f.top);
    Label(svg, (f.left + f.right) / 2, f.bottom + 34, "Возбуждение (% размаха)", "middle", 13);
    for (std::size_t i = 0; i < report.drive_notes.size(); ++i) {
        Label(svg, f.right, f.bottom + 56 + 16 * static_cast<double>(i), report.drive_notes[i],
              "end", 11, "normal", "#555555");
    }
    VerticalTitle(svg, f.left - 58, f, AxisTitle("Кг", y, "%"));

    for (std::size_t series = 0; series < kDriveSeries.size(); ++series) {
        // A row the pass cannot show breaks the line.
        std::vector<Point> points;
        const auto flush = [&] {
            if (points.size() > 1) {
                svg.Polyline(points, {{"fill", "none"},
                                      {"stroke", kDriveSeries[series].colour},
                                      {"stroke-width", 2.0},
                                      {"stroke-dasharray", kDriveSeries[series].dash}});
            }
            points.clear();
        };
        for (const DrivePoint& row : report.drive) {
            if (!row.shown) {
                flush();
                continue;
            }
            points.push_back({f.X(x, row.percent), f.Y(y, row.coefficients[series])});
        }
        flush();
    }
    for (const DrivePoint& row : report.drive) {
        if (row.shown && static_cast<long long>(std::lround(row.percent)) % 10 == 0) {
            for (std::size_t series = 0; series < kDriveSeries.size(); ++series) {
                Marker(svg, f.X(x, row.percent), f.Y(y, row.coefficients[series]), 2.5,
                       kDriveSeries[series].colour);
            }
        }
    }
}

// A font size at which a line of text fits the width, judged from its characters at two thirds
// of an em each (a little above the widest digits of the fonts named).
double FittedSize(std::string_view text, double size, double width) {
    const auto characters = static_cast<double>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    return std::min(size, width / (characters * 0.66));
}

void CaptionLines(SvgDocument& svg, const StageReport& report) {
    const std::string& first = report.case_line;
    Label(svg, 24, 30, first, "start", FittedSize(first, 16, kWidth - 48), "bold");
    const std::string& second = report.results_line;
    Label(svg, 24, 54, second, "start", FittedSize(second, 14, kWidth - 48));
    const std::string& third = report.figures_line;
    Label(svg, 24, 76, third, "start", FittedSize(third, 13, kWidth - 48), "normal", "#333333");
}

}  // namespace

PassStatus AppendStagePicture(std::string& out, const StageReport& report) {
    if (report.analysis.status != PassStatus::Shown)
        return report.analysis.status;
    out.reserve(out.size() + 32 * 1024);  // a picture is some 23 kB
    SvgDocument svg(out, kWidth, kHeight);
    svg.Element("rect", {{"width", kWidth}, {"height", kHeight}, {"fill", "#ffffff"}});
    svg.Open("g", {{"font-family", kFont}, {"font-size", kTickFont}});
    CaptionLines(svg, report);
    WavePanel(svg, report);
    SpectrumPanel(svg, report);
    DrivePanel(svg, report);
    svg.Finish();
    return PassStatus::Shown;
}

}  // namespace harmcalc::plot
