#include "common/std_descriptors.h"
#include "ui/forms.h"

int main(int argc, char* argv[]) {
    // Before the toolkit opens its display connection, which must not become standard error.
    harmcalc::ReopenClosedStandardDescriptors();
    return harmcalc::ui::StartUp(argc, argv);
}
