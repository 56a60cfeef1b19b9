#pragma once
// Shared by the start-up probe and the bare windows, so that all stop the clock at the same
// moment: once their window and every control in it have been painted for the first time. The
// moment goes to standard output as microseconds since 1970 (the clock the shell's
// EPOCHREALTIME reads too), so that what follows, the tear-down, is not counted.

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
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr ULONGLONG kUnixEpochTicks = 116444736000000000ULL;  // 1601 to 1970 in 100 ns
    char line[32];
    const int length = wsprintfA(line, "%I64u\n", (ticks - kUnixEpochTicks) / 10);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

// A frame that never comes must fail the run, not hang the benchmark.
inline void FailWithoutFrame() {
    SetTimer(nullptr, 0, kNoFrameMs, [](HWND, UINT, UINT_PTR, DWORD) {
        OutputDebugStringW(L"no frame painted within the time allowed\n");
        ExitProcess(kExitNoFrame);
    });
}

}  // namespace harmcalc::bench
