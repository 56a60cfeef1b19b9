#pragma once
// The verification tool (tools/verify) builds the fast paths of the field reader and of the
// rounding once more with one known fault planted, to show that its comparisons catch it. A
// normal build plants none, and these switches then fold away at compile time.

#ifndef HARMCALC_PLANTED_FAULT
#define HARMCALC_PLANTED_FAULT 0
#endif

namespace harmcalc::planted {

enum class Fault {
    None = 0,
    TieRoundedUp = 1,          // a thousandths digit of 5 raises the hundredths
    LostNegativeZero = 2,      // -0 comes out of the rounding as +0
    NineteenDigitFastPath = 3  // the field fast path takes mantissas beyond 2^53
};

inline constexpr Fault kFault = static_cast<Fault>(HARMCALC_PLANTED_FAULT);

}  // namespace harmcalc::planted
