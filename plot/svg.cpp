#include "plot/svg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/utf8.h"

namespace harmcalc::plot {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of text whose character XML allows
// (no control but tab and line feed, not the non-characters U+FFFE and U+FFFF), or 0.
std::size_t AllowedSequence(std::string_view text) {
    const Utf8Sequence sequence = DecodeUtf8(text);
    const char32_t c = sequence.code_point;
    if (sequence.length == 0 || (c < 0x20 && c != '\t' && c != '\n') || c == 0xFFFE || c == 0xFFFF)
        return 0;
    return sequence.length;
}

bool IsPlain(char c) {
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

}  // namespace

void AppendXmlEscaped(std::string& out, std::string_view text) {
    while (!text.empty()) {
        // Runs of plain characters go in at once.
        std::size_t run = 0;
        while (run < text.size() && IsPlain(text[run]))
            ++run;
        if (run > 0) {
            out.append(text.substr(0, run));
            text.remove_prefix(run);
            continue;
        }
        switch (text.front()) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default: {
                const std::size_t length = AllowedSequence(text);
                if (length == 0) {
                    out += kReplacement;
                    text.remove_prefix(1);
                } else {
                    out.append(text.substr(0, length));
                    text.remove_prefix(length);
                }
                continue;
            }
        }
        text.remove_prefix(1);
    }
}

namespace {

constexpr std::size_t kCoordinateRoom = 16;  // -1000000.00

// AppendCoordinate's text written at out; returns its end.
char* WriteCoordinate(double value, char* out) {
    constexpr double kLimit = 1e6;
    if (!std::isfinite(value))
        value = 0.0;
    value = std::fmax(-kLimit, std::fmin(kLimit, value));
    // Whole hundredths, half-way cases away from zero, written by hand: a picture has thousands.
    const double scaled = value * 100.0;
    auto hundredths = static_cast<std::int32_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
    if (hundredths < 0) {
        *out++ = '-';
        hundredths = -hundredths;
    }
    const auto magnitude = static_cast<std::uint32_t>(hundredths);
    char digits[12];
    std::size_t count = 0;
    std::uint32_t whole = magnitude / 100;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (count > 0)
        *out++ = digits[--count];
    const auto tenths = static_cast<char>('0' + magnitude / 10 % 10);
    const auto last = static_cast<char>('0' + magnitude % 10);
    if (tenths != '0' || last != '0') {
        *out++ = '.';
        *out++ = tenths;
        if (last != '0')
            *out++ = last;
    }
    return out;
}

}  // namespace

void AppendCoordinate(std::string& out, double value) {
    char text[kCoordinateRoom];
    out.append(text, static_cast<std::size_t>(WriteCoordinate(value, text) - text));
}

SvgDocument::SvgDocument(std::string& out, double width, double height) : out_(out) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    AppendCoordinate(out_, width);
    out_ += "\" height=\"";
    AppendCoordinate(out_, height);
    out_ += "\" viewBox=\"0 0 ";
    AppendCoordinate(out_, width);
    out_ += ' ';
    AppendCoordinate(out_, height);
    out_ += "\">\n";
    open_.push_back("svg");
}

void SvgDocument::StartTag(std::string_view name, std::span<const Attribute> attributes) {
    out_ += '<';
    out_ += name;
    for (const Attribute& a : attributes) {
        if (const auto* number = std::get_if<double>(&a.value)) {
            // A numeric attribute in one piece: name="value".
            char text[64 + kCoordinateRoom];
            char* p = text;
            *p++ = ' ';
            const std::size_t length = std::min<std::size_t>(a.name.size(), 60);
            p = std::copy_n(a.name.data(), length, p);
            *p++ = '=';
            *p++ = '"';
            p = WriteCoordinate(*number, p);
            *p++ = '"';
            out_.append(text, static_cast<std::size_t>(p - text));
        } else {
            out_ += ' ';
            out_ += a.name;
            out_ += "=\"";
            AppendXmlEscaped(out_, std::get<std::string_view>(a.value));
            out_ += '"';
        }
    }
}

void SvgDocument::Element(std::string_view name, std::initializer_list<Attribute> attributes) {
    StartTag(name, std::span(attributes.begin(), attributes.size()));
    out_ += "/>\n";
}

void SvgDocument::TextElement(std::string_view name, std::initializer_list<Attribute> attributes,
                              std::string_view text) {
    TextElement(name, std::span(attributes.begin(), attributes.size()), text);
}

void SvgDocument::TextElement(std::string_view name, std::span<const Attribute> attributes,
                              std::string_view text) {
    StartTag(name, std::span(attributes.begin(), attributes.size()));
    out_ += '>';
    AppendXmlEscaped(out_, text);
    out_ += "</";
    out_ += name;
    out_ += ">\n";
}

void SvgDocument::Polyline(std::span<const Point> points,
                           std::initializer_list<Attribute> attributes) {
    StartTag("polyline", std::span(attributes.begin(), attributes.size()));
    out_ += " points=\"";
    // Written in place: room for every point, then cut to what was written.
    const std::size_t start = out_.size();
    out_.resize(start + points.size() * (2 * kCoordinateRoom + 2));
    char* const first = out_.data() + start;
    char* p = first;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            *p++ = ' ';
        p = WriteCoordinate(points[i].x, p);
        *p++ = ',';
        p = WriteCoordinate(points[i].y, p);
    }
    out_.resize(start + static_cast<std::size_t>(p - first));
    out_ += "\"/>\n";
}

void SvgDocument::Open(std::string_view name, std::initializer_list<Attribute> attributes) {
    StartTag(name, std::span(attributes.begin(), attributes.size()));
    out_ += ">\n";
    open_.push_back(name);
}

void SvgDocument::Close() {
    if (open_.empty())
        return;
    out_ += "</";
    out_ += open_.back();
    out_ += ">\n";
    open_.pop_back();
}

void SvgDocument::Finish() {
    while (!open_.empty())
        Close();
}

}  // namespace harmcalc::plot
