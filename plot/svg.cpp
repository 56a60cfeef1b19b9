#include "plot/svg.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace harmcalc::plot {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of text whose character XML allows, or 0.
std::size_t AllowedSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' ? 1 : 0;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80U)
            return 0;
        code = (code << 6U) | (byte(i) & 0x3FU);
    }
    // Overlong forms, surrogates, beyond Unicode, and the two non-characters XML forbids.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF || code == 0xFFFE ||
        code == 0xFFFF) {
        return 0;
    }
    return length;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    while (!text.empty()) {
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

void AppendCoordinate(std::string& out, double value) {
    constexpr double kLimit = 1e6;
    if (!std::isfinite(value))
        value = 0.0;
    value = std::fmax(-kLimit, std::fmin(kLimit, value));
    // Whole hundredths, written by hand: a picture has thousands of them.
    auto hundredths = static_cast<std::int64_t>(std::llround(value * 100.0));
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    std::size_t count = 0;
    for (std::int64_t whole = hundredths / 100; count == 0 || whole > 0; whole /= 10)
        digits[count++] = static_cast<char>('0' + whole % 10);
    while (count > 0)
        out += digits[--count];
    const auto tenths = static_cast<char>('0' + hundredths / 10 % 10);
    const auto last = static_cast<char>('0' + hundredths % 10);
    if (tenths != '0' || last != '0') {
        out += '.';
        out += tenths;
        if (last != '0')
            out += last;
    }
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

void SvgDocument::StartTag(std::string_view name, std::initializer_list<Attribute> attributes) {
    out_ += '<';
    out_ += name;
    for (const Attribute& a : attributes) {
        out_ += ' ';
        out_ += a.name;
        out_ += "=\"";
        if (const auto* number = std::get_if<double>(&a.value)) {
            AppendCoordinate(out_, *number);
        } else {
            AppendEscaped(out_, std::get<std::string_view>(a.value));
        }
        out_ += '"';
    }
}

void SvgDocument::Element(std::string_view name, std::initializer_list<Attribute> attributes) {
    StartTag(name, attributes);
    out_ += "/>\n";
}

void SvgDocument::TextElement(std::string_view name, std::initializer_list<Attribute> attributes,
                              std::string_view text) {
    StartTag(name, attributes);
    out_ += '>';
    AppendEscaped(out_, text);
    out_ += "</";
    out_ += name;
    out_ += ">\n";
}

void SvgDocument::Polyline(std::span<const Point> points,
                           std::initializer_list<Attribute> attributes) {
    StartTag("polyline", attributes);
    out_ += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            out_ += ' ';
        AppendCoordinate(out_, points[i].x);
        out_ += ',';
        AppendCoordinate(out_, points[i].y);
    }
    out_ += "\"/>\n";
}

void SvgDocument::Open(std::string_view name, std::initializer_list<Attribute> attributes) {
    StartTag(name, attributes);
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
