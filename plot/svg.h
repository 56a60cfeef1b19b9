#pragma once
// A small SVG writer: elements appended to a string, every text and attribute value escaped, so
// that whatever it is given the document stays well-formed XML. No files, no platform.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace harmcalc::plot {

// Appends text as XML character data or an attribute value: & < > " ' as references, and every
// byte that is not part of valid UTF-8 or is a character XML does not allow (controls other
// than tab and line feed) as U+FFFD, so that no input can break the document.
void AppendXmlEscaped(std::string& out, std::string_view text);

// Appends a coordinate with at most two decimals, no trailing zeros and never "-0"; values
// beyond a million pixels are clamped there and a value that is not finite is written as 0.
void AppendCoordinate(std::string& out, double value);

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// An attribute: a name of our own (never escaped) and a coordinate or a text (escaped).
struct Attribute {
    std::string_view name;
    std::variant<double, std::string_view> value;
};

class SvgDocument {
  public:
    // Writes the XML declaration and the opening svg element with a viewBox of this size.
    SvgDocument(std::string& out, double width, double height);
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;
    ~SvgDocument() = default;

    // An element with no content.
    void Element(std::string_view name, std::initializer_list<Attribute> attributes);
    // An element holding one text.
    void TextElement(std::string_view name, std::initializer_list<Attribute> attributes,
                     std::string_view text);
    void TextElement(std::string_view name, std::span<const Attribute> attributes,
                     std::string_view text);
    // A polyline through the points, with further attributes.
    void Polyline(std::span<const Point> points, std::initializer_list<Attribute> attributes);

    void Open(std::string_view name, std::initializer_list<Attribute> attributes);
    void Close();
    // Closes what is open, the svg element last. Nothing may be written after.
    void Finish();

  private:
    void StartTag(std::string_view name, std::span<const Attribute> attributes);

    std::string& out_;
    std::vector<std::string_view> open_;
};

}  // namespace harmcalc::plot
