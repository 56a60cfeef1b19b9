# A reproducible batch of mixed cases: Park-Miller's generator, whose products stay exact in an
# awk number on every machine, seeded by the caller. About 70 % se lines and 30 % pp lines with
# ordinates in thousandths of a milliampere, a pp row from 1 to 10 or empty.
function next_random() {
    seed = (seed * 16807) % 2147483647
    return seed / 2147483647
}
function ordinate(low, high) {
    return sprintf("%.3f", low + (high - low) * next_random())
}
BEGIN {
    seed = seed + 0
    for (i = 0; i < lines; i++) {
        if (next_random() < 0.7) {
            printf "se\t%s\t%s\t%s\t%s\t%s\n", ordinate(100, 200), ordinate(70, 130),
                ordinate(40, 90), ordinate(10, 60), ordinate(0, 30)
        } else {
            row = int(next_random() * 11)
            printf "pp\t%s\t%s\t%s\t%s\n", ordinate(50, 200), ordinate(20, 120), ordinate(0, 80),
                row == 0 ? "" : row
        }
    }
}
