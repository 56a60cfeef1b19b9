#pragma once
// Untrusted bytes made safe to echo in a message.

#include <cstddef>
#include <string>
#include <string_view>

namespace harmcalc::cli {

// The most characters of an echoed field; a longer one is cut and ends in an ellipsis.
inline constexpr std::size_t kEchoedCharacters = 40;

// Appends bytes so that a terminal shows them and does nothing else: valid UTF-8 stays as it
// is, a tab becomes \t, a backslash \\, and control characters (C0, DEL and C1) and bytes that
// are not valid UTF-8 become \xHH. At most max_characters characters, then "…".
void AppendTerminalEscaped(std::string& out, std::string_view bytes,
                           std::size_t max_characters = std::string_view::npos);

// A field for a message: escaped, cut to kEchoedCharacters, in single quotes.
[[nodiscard]] std::string Quoted(std::string_view field);

}  // namespace harmcalc::cli
