#pragma once
// What a stage picture must show, read back from its SVG text: the elements as a reader sees
// them, and the geometric rules every picture keeps whatever its case (PictureFaults). The
// rules are judged from the picture alone: its frames, its curves, its caption and its labels.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harmcalc::plot::picture_testing {

struct SvgElement {
    std::string name;
    std::map<std::string, std::string, std::less<>> attributes;
    std::string text;  // the character data of a text element, unescaped

    [[nodiscard]] std::string Attribute(std::string_view key) const {
        const auto found = attributes.find(key);
        return found != attributes.end() ? found->second : std::string();
    }
    [[nodiscard]] double Number(std::string_view key) const {
        const std::string value = Attribute(key);
        double number = std::nan("");
        std::from_chars(value.data(), value.data() + value.size(), number);
        return number;
    }
};

inline std::string Unescaped(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kReferences[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [reference, character] : kReferences) {
            if (text.substr(i).starts_with(reference)) {
                out += character;
                i += reference.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// The start tags of the document in order, with the text of each text element. The writer
// quotes every attribute with double quotes and escapes what it writes, so this is enough.
inline std::vector<SvgElement> ReadElements(std::string_view svg) {
    std::vector<SvgElement> elements;
    std::size_t at = 0;
    while ((at = svg.find('<', at)) != std::string_view::npos) {
        ++at;
        if (at >= svg.size() || svg[at] == '/' || svg[at] == '?')
            continue;
        SvgElement element;
        const std::size_t name_end = svg.find_first_of(" />", at);
        element.name = std::string(svg.substr(at, name_end - at));
        at = name_end;
        while (at < svg.size() && svg[at] == ' ') {
            const std::size_t equals = svg.find('=', at);
            const std::size_t close = svg.find('"', equals + 2);
            element.attributes.emplace(std::string(svg.substr(at + 1, equals - at - 1)),
                                       Unescaped(svg.substr(equals + 2, close - equals - 2)));
            at = close + 1;
        }
        if (element.name == "text") {
            const std::size_t start = svg.find('>', at) + 1;
            const std::size_t end = svg.find("</text>", start);
            element.text = Unescaped(svg.substr(start, end - start));
            at = end;
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

struct PicturePoint {
    double x = 0.0;
    double y = 0.0;
};

inline std::vector<PicturePoint> PointsOf(const SvgElement& polyline) {
    std::vector<PicturePoint> points;
    const std::string text = polyline.Attribute("points");
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        PicturePoint point;
        p = std::from_chars(p, end, point.x).ptr + 1;  // past the comma
        p = std::from_chars(p, end, point.y).ptr;
        points.push_back(point);
        while (p < end && *p == ' ')
            ++p;
    }
    return points;
}

struct PictureFrame {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    [[nodiscard]] bool Holds(double x, double y) const {
        // Coordinates are written with two decimals: an edge point may stand a rounding off.
        constexpr double kSlack = 0.011;
        return x >= left - kSlack && x <= right + kSlack && y >= top - kSlack &&
               y <= bottom + kSlack;
    }
};

// The canvas and the picture's fixed layout: where the panels' scales stand.
inline constexpr double kCanvasWidth = 960;
inline constexpr double kCanvasHeight = 790;
inline constexpr PictureFrame kWaveScale{80, 130, 920, 345};
inline constexpr PictureFrame kSpectrumScale{80, 490, 440, 700};
inline constexpr PictureFrame kDriveScale{570, 470, 920, 700};
inline constexpr double kOrdinateAngles[] = {0, 60, 90, 120, 180};

inline std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The y of a polyline at x, on the segment that spans x; none outside its span.
inline std::optional<double> PolylineY(const std::vector<PicturePoint>& points, double x) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const PicturePoint& a = points[i];
        const PicturePoint& b = points[i + 1];
        if (x < a.x || x > b.x)
            continue;
        if (b.x == a.x)
            return a.y;
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return std::nullopt;
}

// Every rule the picture breaks, one line each; empty when it keeps them all.
inline std::vector<std::string> PictureFaults(std::string_view svg) {
    std::vector<std::string> faults;
    const auto fault = [&](std::string text) { faults.push_back(std::move(text)); };
    const std::vector<SvgElement> elements = ReadElements(svg);

    // Every text inside the canvas, judged generously: its box from its anchor, its size and
    // its characters at 0.55 em each (below the average width of the fonts named).
    for (const SvgElement& e : elements) {
        if (e.name != "text")
            continue;
        double size = e.Number("font-size");
        if (std::isnan(size))
            size = 12;  // the picture's group
        const double width = static_cast<double>(CharacterCount(e.text)) * size * 0.55;
        const double x = e.Number("x");
        const double y = e.Number("y");
        const std::string anchor = e.Attribute("text-anchor");
        const double start = anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
        double left = start;
        double right = start + width;
        double top = y - size * 0.75;
        double bottom = y + size * 0.2;
        if (!e.Attribute("transform").empty()) {  // rotated a quarter turn about (x, y)
            left = x - size * 0.75;
            right = x + size * 0.2;
            top = y - width / 2;
            bottom = y + width / 2;
        }
        if (left < 0 || top < 0 || right > kCanvasWidth || bottom > kCanvasHeight)
            fault("text outside the canvas: " + e.text);
    }

    // The current's polyline and the ordinates' circles (all but the legend's, which stands
    // before the legend's text).
    const SvgElement* current = nullptr;
    std::vector<const SvgElement*> ordinates;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const SvgElement& e = elements[i];
        if (e.name == "polyline" && e.Attribute("stroke-width") == "2.2")
            current = &e;
        const bool legend = i + 1 < elements.size() && elements[i + 1].text.starts_with("ординаты");
        if (e.name == "circle" && e.Attribute("r") == "4" && !legend)
            ordinates.push_back(&e);
    }
    if (current == nullptr) {
        fault("no current polyline");
    } else if (ordinates.size() != std::size(kOrdinateAngles)) {
        fault("ordinate circles: " + std::to_string(ordinates.size()));
    } else {
        const auto points = PointsOf(*current);
        for (std::size_t i = 0; i < ordinates.size(); ++i) {
            const double x = ordinates[i]->Number("cx");
            const double y = ordinates[i]->Number("cy");
            const double expected_x =
                kWaveScale.left + (kWaveScale.right - kWaveScale.left) * kOrdinateAngles[i] / 360;
            const auto on_curve = PolylineY(points, x);
            if (std::fabs(x - expected_x) > 0.011 || !on_curve || std::fabs(*on_curve - y) > 0.011)
                fault("ordinate circle " + std::to_string(i) + " is off the current at its angle");
        }
    }

    // Every polyline, level line, bar and marker inside its panel's scale: the drive's curves
    // (width 2) and markers (radius 2.5) in the drive panel, the bars in the spectrum's, the
    // rest of the curves and levels in the period's.
    double drive_top = kDriveScale.bottom;
    bool drive_curves = false;
    for (const SvgElement& e : elements) {
        if (e.name == "polyline") {
            const bool drive = e.Attribute("stroke-width") == "2";
            const PictureFrame& frame = drive ? kDriveScale : kWaveScale;
            for (const PicturePoint& p : PointsOf(e)) {
                if (!frame.Holds(p.x, p.y)) {
                    fault(std::string(drive ? "drive" : "period") + " curve " +
                          e.Attribute("stroke") + " leaves its frame");
                    break;
                }
                if (drive) {
                    drive_top = std::min(drive_top, p.y);
                    drive_curves = true;
                }
            }
        } else if (e.name == "circle" && e.Attribute("r") == "2.5") {
            if (!kDriveScale.Holds(e.Number("cx"), e.Number("cy")))
                fault("drive marker outside its frame");
        } else if (e.name == "line" && !e.Attribute("stroke-dasharray").empty() &&
                   e.Number("x1") == kWaveScale.left && e.Number("x2") == kWaveScale.right) {
            if (!kWaveScale.Holds(e.Number("x1"), e.Number("y1")) ||
                !kWaveScale.Holds(e.Number("x2"), e.Number("y2")))
                fault("level line outside the period's frame");
        }
    }
    // The drive's axis holds its largest value (above) and no more than half again: the
    // highest curve stands in the upper half of the frame.
    // (Curves all at zero stand on the floor of any axis.)
    if (drive_curves && drive_top < kDriveScale.bottom - 0.011 &&
        drive_top > (kDriveScale.top + kDriveScale.bottom) / 2)
        fault("the drive's axis is far above its largest value");

    // Each bar's labels above it, the first its percentage: 100 % for the fundamental, the
    // caption's Кг2, Кг3, Кг4 for the others.
    std::vector<std::string> percents = {"100 %"};
    for (const SvgElement& e : elements) {
        if (e.name != "text" || !e.text.starts_with("Кг2 = "))
            continue;
        for (const std::string_view name : {"Кг2 = ", "Кг3 = ", "Кг4 = "}) {
            const std::size_t from = e.text.find(name) + name.size();
            percents.push_back(e.text.substr(from, e.text.find(" %", from) + 2 - from));
        }
    }
    if (percents.size() != 4)
        fault("no results line in the caption");
    const double slot = (kSpectrumScale.right - kSpectrumScale.left) / 4;
    for (std::size_t n = 0; n < 4 && percents.size() == 4; ++n) {
        const double centre = kSpectrumScale.left + slot * (static_cast<double>(n) + 0.5);
        double top = kSpectrumScale.bottom;
        std::vector<const SvgElement*> labels;
        for (const SvgElement& e : elements) {
            if (e.name == "rect" && std::fabs(e.Number("x") - (centre - slot * 0.3)) < 0.011) {
                top = e.Number("y");
                if (!kSpectrumScale.Holds(e.Number("x"), top) ||
                    std::fabs(top + e.Number("height") - kSpectrumScale.bottom) > 0.011)
                    fault("bar " + std::to_string(n + 1) + " leaves its frame");
            }
            if (e.name == "text" && e.Attribute("text-anchor") == "middle" &&
                std::fabs(e.Number("x") - centre) < 0.011 && e.Number("y") < kSpectrumScale.bottom)
                labels.push_back(&e);
        }
        if (labels.size() != 2 || labels[0]->text != percents[n] ||
            std::fabs(labels[0]->Number("y") - (top - 22)) > 0.011 ||
            std::fabs(labels[1]->Number("y") - (top - 7)) > 0.011) {
            fault("bar " + std::to_string(n + 1) + " is not labelled " + percents[n] + " above it");
        }
    }
    return faults;
}

}  // namespace harmcalc::plot::picture_testing
