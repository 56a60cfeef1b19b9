# Writes a copy of one of the core's sources with one known fault planted: the text FIND, which
# must occur exactly once, replaced by REPLACE.
#   cmake -DSOURCE=calc/x.cpp -DOUTPUT=planted/x.cpp -DFIND=... -DREPLACE=... -P plant_fault.cmake
file(READ "${SOURCE}" text)
string(FIND "${text}" "${FIND}" first)
string(FIND "${text}" "${FIND}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${SOURCE}: the text to plant the fault in must occur once: ${FIND}")
endif()
string(REPLACE "${FIND}" "${REPLACE}" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
