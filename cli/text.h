#pragma once
// Untrusted bytes made safe to echo in a message, and the pieces of the companion's JSON.

#include <cstddef>
#include <string>
#include <string_view>

namespace harmcalc::cli {

// The most characters of an echoed field; a longer one is cut and ends in an ellipsis.
inline constexpr std::size_t kEchoedCharacters = 40;

// Appends bytes so that a terminal shows them and does nothing else: valid UTF-8 stays as it
// is, a tab becomes \t, a backslash \\, and control characters (C0, DEL and C1) and bytes that
// are not valid UTF-8 become \xHH. At most max_characters characters, then "…".
void AppendEscaped(std::string& out, std::string_view bytes,
                   std::size_t max_characters = std::string_view::npos);

// A field for a message: escaped, cut to kEchoedCharacters, in single quotes.
[[nodiscard]] std::string Quoted(std::string_view field);

// Appends text as a JSON string in double quotes; invalid UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// Appends a double as a JSON number: the shortest form that reads back as the same double,
// always with a full stop; null for an infinity or a NaN, which JSON cannot hold.
void AppendJsonNumber(std::string& out, double value);

}  // namespace harmcalc::cli
