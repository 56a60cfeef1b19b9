#pragma once
// The batch's own table: every kind of line a script sends (cases of both kinds, an empty row,
// undefined and out-of-range values, faults, an empty line, a comment, a CR LF ending, the last
// line without its line feed), for the batch's answers and for the reader that splits them.

#include <string>

namespace harmcalc::cli_testing {

inline const std::string kBatchTable =
    "se\t100\t75\t50\t27\t5\n"
    "pp\t120\t75\t40\t3\n"
    "pp\t120\t75\t40\t\n"
    "se\t10\t10\t10\t10\t10\n"
    "se\t1e400\t75\t50\t27\t5\n"
    "xx\t1\n"
    "se\t1\t2\n"
    "pp\t120\t75\t40\t11\n"
    "pp\t120\t75\t40\n"
    "pp\t120\t75\n"
    "\n"
    "# a comment\tand a tab\n"
    "se\t120\t90\t55\t25\t2\r\n"
    "se\t1e-162\t0\t0\t0\t0\n"
    "pp\t80\t50\t30\t5";

}  // namespace harmcalc::cli_testing
