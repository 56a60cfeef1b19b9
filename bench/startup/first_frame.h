#pragma once
// Shared by the start-up probe and the bare window, so that both stop at the same moment: once
// their window's first frame has been painted and handed to the window system.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "ui/qt/qt_toolkit.h"

namespace harmcalc::bench {

inline constexpr int kExitNoDisplay = 2;
inline constexpr int kExitNoFrame = 3;

// Ends the event loop right after the window's first paint. The paint event arrives while the
// backing store is being painted, before the children and before the flush to the screen, so the
// quit is queued: the loop runs it only once the whole frame has gone out.
class QuitAfterFirstFrame : public QObject {
  public:
    explicit QuitAfterFirstFrame(QWidget& window) : window_(window) {
        window_.installEventFilter(this);
        // A frame that never comes must fail the run, not hang the benchmark.
        QTimer::singleShot(kNoFrameMs, this, [] {
            std::fputs("no frame painted within the time allowed\n", stderr);
            QCoreApplication::exit(kExitNoFrame);
        });
    }
    ~QuitAfterFirstFrame() override { window_.removeEventFilter(this); }
    QuitAfterFirstFrame(const QuitAfterFirstFrame&) = delete;
    QuitAfterFirstFrame& operator=(const QuitAfterFirstFrame&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    static constexpr int kNoFrameMs = 20000;
    QWidget& window_;
    bool painted_ = false;
};

}  // namespace harmcalc::bench
