#pragma once
// Texts the windows show and the command-line companion prints: the four result titles and
// the rows of the asymmetry list. Plain text, no toolkit, so both show exactly the same.

#include <array>
#include <string_view>

namespace harmcalc {

// In display order: Harm2, Harm3, Harm4, HarmTotal.
inline constexpr std::array<std::string_view, 4> kResultCaptions = {"Кг2 (%)", "Кг3 (%)", "Кг4 (%)",
                                                                    "Кг (%)"};

// The rows of the push-pull window's asymmetry list, in percent.
inline constexpr std::array<std::string_view, 10> kAsymmetryRows = {"1", "2", "3", "4", "5",
                                                                    "6", "7", "8", "9", "10"};

}  // namespace harmcalc
