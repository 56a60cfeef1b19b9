#include "ui/forms.h"

#ifndef __wasi__
#include "common/std_descriptors.h"
#endif

int main(int argc, char* argv[]) {
#ifndef __wasi__
    // Before the toolkit opens its display connection, which must not become standard error.
    // A page inherits no descriptors, so it has nothing to check and links none of it.
    harmcalc::ReopenClosedStandardDescriptors();
#endif
    return harmcalc::ui::StartUp(argc, argv);
}
