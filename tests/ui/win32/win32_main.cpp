// The Win32 window tests run in one Application, as the program does.

#include <gtest/gtest.h>

#include "tests/ui/win32/win32_fixture.h"

int main(int argc, char* argv[]) {
    harmcalc::ui::Application application(argc, argv);
    harmcalc::ui::testing_support::SetTheApplication(&application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
