#pragma once
// Shared by the start-up probe and the bare window, so that both stop at the same moment: once
// their window and every control in it have been painted for the first time.

#include <windows.h>

namespace harmcalc::bench {

inline constexpr int kExitNoFrame = 3;
inline constexpr UINT kNoFrameMs = 20000;

// Call after the window procedure has handled a WM_PAINT of the top-level window. The controls
// are windows of their own whose paints the queue would deliver later; they are painted now,
// and the drawing is handed to the window system before the caller ends the loop.
inline void FinishFirstFrame(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

// A frame that never comes must fail the run, not hang the benchmark.
inline void FailWithoutFrame() {
    SetTimer(nullptr, 0, kNoFrameMs, [](HWND, UINT, UINT_PTR, DWORD) {
        OutputDebugStringW(L"no frame painted within the time allowed\n");
        ExitProcess(kExitNoFrame);
    });
}

}  // namespace harmcalc::bench
