// The yardstick for the probe: the least a Qt Widgets program does to show a window of Form1's
// size, built with the same flags and stopped at the same moment.

#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "first_frame.h"

namespace {

// Form1's client area, 6960 x 5205 twips at 15 twips a pixel. Copied rather than taken from the
// program's layout, so this executable links nothing of the program.
constexpr int kWidth = 464;
constexpr int kHeight = 347;

}  // namespace

int main(int argc, char* argv[]) {
    if (!harmcalc::ui::DisplayAvailable()) {
        std::fputs("bare-qt-window: no display found\n", stderr);
        return harmcalc::bench::kExitNoDisplay;
    }
    QApplication app(argc, argv);
    QWidget window;
    window.resize(kWidth, kHeight);
    const harmcalc::bench::QuitAfterFirstFrame quit(window);
    window.show();
    return QApplication::exec();
}
