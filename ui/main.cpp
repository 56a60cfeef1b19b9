#include "ui/forms.h"

int main(int argc, char* argv[]) {
    return harmcalc::ui::StartUp(argc, argv);
}
