#pragma once
// The standard descriptors a program is started with, made safe before anything else runs.

namespace harmcalc {

// Opens each closed one of descriptors 0, 1 and 2 on the null device, so that no file or
// socket the program opens later takes its number and receives what was meant for standard
// input, output or error. Call first thing in main. Does nothing on Windows.
void ReopenClosedStandardDescriptors();

}  // namespace harmcalc
