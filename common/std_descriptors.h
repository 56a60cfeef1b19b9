#pragma once
// The standard descriptors a program is started with, made safe before anything else runs.

namespace harmcalc {

// Which of standard input and output were closed when the program started: a program that
// must fail on them (a closed output is a write error) still knows after they are reopened.
struct ClosedStandardDescriptors {
    bool input = false;
    bool output = false;
};

// Opens each closed one of descriptors 0, 1 and 2 on the null device, so that no file or
// socket the program opens later takes its number and receives what was meant for standard
// input, output or error. Call first thing in main. On Windows it only tells which standard
// handles were never given.
ClosedStandardDescriptors ReopenClosedStandardDescriptors();

}  // namespace harmcalc
