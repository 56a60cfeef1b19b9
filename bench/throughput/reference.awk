# The same formulas as the calculator, in plain awk: four coefficients a line to two decimals,
# the yardstick the companion's batch is timed against.
BEGIN { FS = "\t" }
{
    if ($1 == "pp") {
        k = ($5 == "" ? 0 : $5 / 100)
        Iamax = $2 * (1 + k); Ia1 = $3 * (1 + k); Ia0 = $4 * (k * 2)
        Ia2 = $3 * -(1 - k); Iamin = $2 * -(1 - k)
    } else {
        Iamax = $2; Ia1 = $3; Ia0 = $4; Ia2 = $5; Iamin = $6
    }
    A1 = ((Iamax - Iamin) + Ia1) - Ia2; if (A1 < 0) A1 = -A1; A1 /= 3
    A2 = (Iamax + Iamin) - 2 * Ia0; if (A2 < 0) A2 = -A2; A2 /= 4
    A3 = (Iamax - Iamin) - 2 * (Ia1 - Ia2); if (A3 < 0) A3 = -A3; A3 /= 6
    A4 = ((Iamax + Iamin) - 4 * (Ia1 + Ia2)) + 6 * Ia0; if (A4 < 0) A4 = -A4; A4 /= 12
    if (A1 == 0) { print "undefined"; next }
    printf "%.2f\t%.2f\t%.2f\t%.2f\n", (A2 / A1) * 100, (A3 / A1) * 100, (A4 / A1) * 100,
        (sqrt((A2 * A2 + A3 * A3) + A4 * A4) / A1) * 100
}
