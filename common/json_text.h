#pragma once
// JSON's strings and numbers as the companion and the page write them.

#include <string>
#include <string_view>

namespace harmcalc {

// Appends text as a JSON string in double quotes; invalid UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// Appends a double as a JSON number that readers take as a float: the shortest digits that read
// back as the same double, with a full stop and at least one fraction digit from 1e-4 up to
// 1e16 ("130.0", "0.1"), with an exponent otherwise ("2.6666666666666665e21", "5e-324"); null
// for an infinity or a NaN, which JSON cannot hold.
void AppendJsonNumber(std::string& out, double value);

}  // namespace harmcalc
