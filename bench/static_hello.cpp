// The floor of the companion's start-up: a statically linked program that writes one line.

#include <cstdio>

int main() {
    return std::fputs("hello\n", stdout) < 0 ? 1 : 0;
}
