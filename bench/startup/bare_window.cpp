// The yardstick for the probe: the least a Qt Widgets program does to show a window of Form1's
// size, built with the same flags and stopped at the same moment. Built with
// HARMCALC_BARE_CAPTION, the window shows one line of text, which a window with captions
// cannot do without: what Qt's text stack (fonts, shaping, glyphs) costs on its own.

#include <QApplication>
#include <QLabel>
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
#ifdef HARMCALC_BARE_CAPTION
    QLabel caption(QStringLiteral("Коэффициент гармоник"), &window);
    caption.move(8, 8);
#endif
    const harmcalc::bench::QuitAfterFirstFrame quit(window);
    window.show();
    return QApplication::exec();
}
