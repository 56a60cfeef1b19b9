#pragma once
// Captions of the four result titles, shared by both calculation windows and the command-line
// companion. Plain text, no Qt, so the companion can print exactly what the windows show.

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
