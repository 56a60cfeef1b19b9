#pragma once
// Five-ordinate analysis: amplitudes of the fundamental and of the 2nd to 4th harmonics of the
// anode current, and the harmonic coefficients in percent.

namespace harmcalc {

// The five ordinates read off the characteristic, in the unit typed (mA); never validated.
struct Ordinates {
    double Iamax = 0.0;
    double Ia1 = 0.0;
    double Ia0 = 0.0;
    double Ia2 = 0.0;
    double Iamin = 0.0;
};

// Amplitudes in the unit of the ordinates, coefficients in percent, all unrounded.
struct HarmonicResult {
    double A1 = 0.0;
    double A2 = 0.0;
    double A3 = 0.0;
    double A4 = 0.0;
    double Harm2 = 0.0;
    double Harm3 = 0.0;
    double Harm4 = 0.0;
    double HarmTotal = 0.0;
};

// Pure and stateless. The grouping of every sum is fixed: changing it changes the last bits.
// With A1 == 0 the coefficients are not numbers (see CheckPass).
[[nodiscard]] HarmonicResult AnalyzeOrdinates(const Ordinates& ordinates);

// How far the mean anode current over a period moves from the quiescent current, as the five
// ordinates imply: ((Iamax + Iamin) + 2 (Ia1 + Ia2)) / 6 - Ia0. No window shows it; the
// companion reports it for the user's interest.
[[nodiscard]] double MeanCurrentShift(const Ordinates& ordinates);

}  // namespace harmcalc
