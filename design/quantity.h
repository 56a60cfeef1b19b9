#pragma once
// A value as a person types it: an optional SI prefix and unit, so that the companion's options
// and the page's boxes read "100k", "4.7k", "4k7", "2.2M", "300V", "-1.5 V", "1k5Ω", "5 %" alike.

#include <optional>
#include <span>
#include <string_view>

namespace harmcalc::design {

// The value, or none when the text is no value. The unit, when given, must be one of units
// (e.g. {"V", "В"}); the decimal mark is a full stop.
[[nodiscard]] std::optional<double> ParseQuantity(std::string_view text,
                                                  std::span<const std::string_view> units);

}  // namespace harmcalc::design
