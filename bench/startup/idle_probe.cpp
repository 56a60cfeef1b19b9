// An idle window for bench/idle.sh to measure: the calculator's windows as the program makes
// them, left with the focus in a box and the content the argument names, until it is ended.
//
//   harmcalc-idle-probe empty|long|results     an empty SE window, a box of 32,767 digits, or
//                                              a pass's results shown

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "ui/forms.h"
#include "ui/qt/qt_toolkit.h"
#include "ui/single_ended_window.h"

int main(int argc, char* argv[]) {
    const char* content = argc > 1 ? argv[1] : "empty";
    if (!harmcalc::ui::DisplayAvailable()) {
        std::fputs("harmcalc-idle-probe: no display found\n", stderr);
        return 2;
    }
    harmcalc::ui::Application application(argc, argv);
    harmcalc::ui::Program program;
    harmcalc::ui::SingleEndedWindow& form2 = program.Form2();
    harmcalc::ui::Show(form2);
    auto& first = harmcalc::ui::Control<QLineEdit>(form2, "Text1");
    if (std::strcmp(content, "long") == 0) {
        first.setText(QString(32767, u'1'));
    } else if (std::strcmp(content, "results") == 0) {
        const char* texts[] = {"100", "75", "50", "27", "5"};
        for (int i = 0; i < 5; ++i)
            harmcalc::ui::Control<QLineEdit>(form2, "Text" + std::to_string(i + 1))
                .setText(texts[i]);
        harmcalc::ui::Control<QPushButton>(form2, "Command1").click();
    } else if (std::strcmp(content, "empty") != 0) {
        std::fprintf(stderr, "harmcalc-idle-probe: unknown content %s\n", content);
        return 2;
    }
    first.setFocus();
    first.end(false);
    return application.Run();
}
