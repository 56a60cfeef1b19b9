#pragma once
// The designer's inputs as the tests write them: a library valve, and a resistive stage that the
// tests turn into the other kinds.

#include <string_view>

#include "design/stage_design.h"
#include "design/valve.h"

namespace harmcalc::testing_support {

inline design::ValveSource Library(std::string_view name) {
    const design::LibraryValve& v = *design::FindLibraryValve(name);
    return {v.model, nullptr, v.max_dissipation};
}

inline design::StageInput Stage(double supply, double load, double bias, double drive) {
    design::StageInput in;
    in.supply = supply;
    in.load = load;
    in.bias = bias;
    in.drive = drive;
    return in;
}

}  // namespace harmcalc::testing_support
