// Renders each window of the calculator, with a worked example in the calculation windows, into
// PNG files for the README.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "ui/forms.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/qt/qt_toolkit.h"
#include "ui/single_ended_window.h"

namespace {

using harmcalc::ui::Control;
using harmcalc::ui::Form;
using harmcalc::ui::ListBox;
using harmcalc::ui::Widget;

bool Save(Form& form, const QDir& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!Widget(form).grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void Type(Form& form, std::initializer_list<std::pair<const char*, const char*>> texts) {
    for (const auto& [box, text] : texts)
        Control<QLineEdit>(form, box).setText(text);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    harmcalc::ui::PrepareApplication();
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));

    harmcalc::ui::Program program;
    auto& main_window = program.Form1();
    harmcalc::ui::Show(main_window);
    bool ok = Save(main_window, folder, QStringLiteral("main-window.png"));

    auto& single_ended = program.Form2();
    harmcalc::ui::Show(single_ended);
    Type(single_ended,
         {{"Text1", "100"}, {"Text2", "75"}, {"Text3", "50"}, {"Text4", "27"}, {"Text5", "5"}});
    Control<QPushButton>(single_ended, "Command1").click();
    ok = Save(single_ended, folder, QStringLiteral("single-ended-window.png")) && ok;

    auto& push_pull = program.Form3();
    harmcalc::ui::Show(push_pull);
    Type(push_pull, {{"Text1", "120"}, {"Text2", "75"}, {"Text3", "40"}});
    Control<ListBox>(push_pull, "List1").setCurrentRow(2);
    Control<QPushButton>(push_pull, "Command1").click();
    ok = Save(push_pull, folder, QStringLiteral("push-pull-window.png")) && ok;
    return ok ? 0 : 1;
}
