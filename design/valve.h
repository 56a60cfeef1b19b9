#pragma once
// A valve as the designer sees it: Koren's triode model, a digitised family of anode curves,
// and a small library of common triodes as model parameters.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace harmcalc::design {

// Koren's triode model ("Improved vacuum-tube models for SPICE simulations", Glass Audio 8:5,
// 1996): E1 = Ua/kp ln(1 + exp(kp (1/mu + (Ug + vct) / sqrt(kvb + Ua^2)))) and
// Ia = E1^ex / kg1 (1 + sgn E1), in amperes. The (1 + sgn E1) factor doubles the current where
// E1 > 0; some model libraries drop it and give half the datasheet's current. vct, a contact
// potential added to the grid voltage, is zero in Koren's own fits.
struct KorenParameters {
    double mu = 0.0;
    double ex = 0.0;
    double kg1 = 0.0;
    double kp = 0.0;
    double kvb = 0.0;
    double vct = 0.0;
};

// The anode current in mA at the anode and grid voltages in volts; 0 where E1 <= 0.
[[nodiscard]] double KorenCurrent(const KorenParameters& p, double ua, double ug);

// True when every parameter is finite, mu, ex, kg1 and kp positive and kvb not negative.
[[nodiscard]] bool IsValidModel(const KorenParameters& p);

// One curve of a family: the grid voltage and its points, Ua strictly increasing, Ia >= 0 (mA).
struct Curve {
    double grid = 0.0;
    std::vector<double> ua;
    std::vector<double> ia;
};

// A family of anode curves, in increasing grid voltage, at least two curves of two points each.
struct Family {
    std::vector<Curve> curves;
};

// A datasheet operating point, for the library's check of its parameters.
struct OperatingPoint {
    double ua = 0.0;  // V
    double ug = 0.0;  // V
    double ia = 0.0;  // mA
};

struct LibraryValve {
    std::string_view name;     // as --valve takes it
    std::string_view aliases;  // other names, separated by spaces
    KorenParameters model;
    double max_dissipation = 0.0;  // W, the anode's limit
    OperatingPoint datasheet;
    std::string_view source;  // where the parameters and the point come from
};

// Parameters from published fits of Koren's model; each row names its fit and datasheet. The
// fits are Norman Koren's own (1996) and those of S. Malcolm-Brown's extension of his library
// (2008), made with Koren's solver on the named datasheets' curves.
inline constexpr std::array<LibraryValve, 6> kValveLibrary = {{
    // Malcolm-Brown 2008, "ECC83: Mullard data sheet 1970"; point: Mullard ECC83, 250 V, -2 V.
    {"ECC83",
     "12AX7 12AX7A 7025",
     {98.11, 1.459, 1734.7, 754.39, 119.9, 0.5},
     1.0,
     {250.0, -2.0, 1.2},
     "Koren model fit to the Mullard ECC83 data sheet (1970), S. Malcolm-Brown's library, 2008"},
    // Malcolm-Brown 2008, "ECC82: Mullard data book Jan 1969"; point: 250 V, -8.5 V, 10.5 mA.
    {"ECC82",
     "12AU7 12AU7A",
     {19.98, 1.291, 1359.0, 87.34, 300.0, 0.0},
     2.75,
     {250.0, -8.5, 10.5},
     "Koren model fit to the Mullard data book (January 1969), S. Malcolm-Brown's library, 2008"},
    // Malcolm-Brown 2008, "6SN7GTA: Sylvania data sheet"; point: Sylvania 6SN7GTA, 250 V, -8 V.
    {"6SN7",
     "6SN7GT 6SN7GTA 6SN7GTB",
     {21.54, 1.316, 1261.1, 156.78, 296.4, 0.0},
     5.0,
     {250.0, -8.0, 9.0},
     "Koren model fit to the Sylvania 6SN7GTA data sheet, S. Malcolm-Brown's library, 2008"},
    // The Russian twin of the 6SN7: the same fit; the reference data give 250 V, -8 V, 9 mA and
    // 2.75 W for each triode.
    {"6Н8С",
     "6N8S 6N8C",
     {21.54, 1.316, 1261.1, 156.78, 296.4, 0.0},
     2.75,
     {250.0, -8.0, 9.0},
     "the 6SN7GTA fit (its twin); point and limit from the 6Н8С reference data"},
    // Koren 1996, "2A3"; point: RCA 2A3, 250 V, -45 V, 60 mA.
    {"2A3",
     "",
     {4.2, 1.4, 1500.0, 60.0, 300.0, 0.0},
     15.0,
     {250.0, -45.0, 60.0},
     "N. Koren's model library (1996); point from the RCA 2A3 data sheet"},
    // Malcolm-Brown 2008, "300B: Western Electric data sheet 1950"; point: 300 V, -61 V, 60 mA.
    {"300B",
     "",
     {3.92, 1.504, 2140.3, 64.28, 300.0, 0.0},
     40.0,
     {300.0, -61.0, 60.0},
     "Koren model fit to the Western Electric 300B data sheet (1950), S. Malcolm-Brown's "
     "library, 2008"},
}};

// The library's valve of that name or alias, ignoring ASCII case; none when unknown.
[[nodiscard]] const LibraryValve* FindLibraryValve(std::string_view name);

}  // namespace harmcalc::design
