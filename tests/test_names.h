#pragma once
// Test rows carry a name: it names the parameterised test and is all that is printed of the row,
// so a failure says which row failed and test lists stay readable.

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace harmcalc::testing_support {

template <class Row>
concept NamedRow = requires(const Row& row) {
    { row.name } -> std::convertible_to<std::string>;
};

struct ByName {
    template <NamedRow Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

// Found by argument-dependent lookup through a using-declaration beside the rows.
template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

}  // namespace harmcalc::testing_support
