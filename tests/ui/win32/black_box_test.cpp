// harmcalc.exe as another program sees it: started as a process of its own, its windows found
// by caption, driven across processes with window messages alone (text into the boxes, clicks,
// the results read back), and ended by "Выход" or by a frame.

#include <gtest/gtest.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/test_names.h"

namespace {

std::wstring program_path;  // from the command line

constexpr DWORD kPatience = 20000;  // ms: Wine can be slow to start a process

std::wstring Text(HWND window) {
    std::array<wchar_t, 256> text{};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &length);
    return {text.data(), static_cast<std::size_t>(length)};
}

void SetText(HWND window, const std::wstring& text) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
}

void Click(HWND button) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

// A visible top-level window of the process with that caption.
HWND WaitForWindow(DWORD process, const wchar_t* caption) {
    for (DWORD waited = 0; waited < kPatience; waited += 50) {
        for (HWND window = FindWindowW(nullptr, caption); window != nullptr;
             window = FindWindowExW(nullptr, window, nullptr, caption)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process && IsWindowVisible(window))
                return window;
        }
        Sleep(50);
    }
    return nullptr;
}

// Child windows of a class, top to bottom; read-only ones (the results) or the others.
std::vector<HWND> Children(HWND parent, const wchar_t* window_class, bool read_only) {
    std::vector<HWND> found;
    for (HWND child = FindWindowExW(parent, nullptr, window_class, nullptr); child != nullptr;
         child = FindWindowExW(parent, child, window_class, nullptr)) {
        const bool is_read_only = (GetWindowLongPtrW(child, GWL_STYLE) & ES_READONLY) != 0;
        if (is_read_only == read_only)
            found.push_back(child);
    }
    std::sort(found.begin(), found.end(), [](HWND a, HWND b) {
        RECT ra{};
        RECT rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top < rb.top;
    });
    return found;
}

std::wstring Separated(std::wstring text) {
    std::array<wchar_t, 8> separator{};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator.data(), 8) > 1) {
        std::replace(text.begin(), text.end(), L'.', separator[0]);
    }
    return text;
}

class BlackBox : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(program_path.empty()) << "usage: black_box_tests PATH\\TO\\harmcalc.exe";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring command = L"\"" + program_path + L"\"";
        ASSERT_TRUE(CreateProcessW(program_path.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &process_))
            << "cannot start the program: error " << GetLastError();
        CloseHandle(process_.hThread);
        main_ = WaitForWindow(process_.dwProcessId, L"Расчёт коэффициента гармоник");
        ASSERT_NE(main_, nullptr);
    }
    void TearDown() override {
        if (process_.hProcess == nullptr)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
            WaitForSingleObject(process_.hProcess, kPatience);
        }
        CloseHandle(process_.hProcess);
    }
    // The program's exit status once it has ended on its own, or -1.
    int Ended() {
        if (WaitForSingleObject(process_.hProcess, kPatience) != WAIT_OBJECT_0)
            return -1;
        DWORD status = 0;
        GetExitCodeProcess(process_.hProcess, &status);
        return static_cast<int>(status);
    }
    HWND Choose(const wchar_t* choice) {
        Click(FindWindowExW(main_, nullptr, L"Button", choice));
        return WaitForWindow(process_.dwProcessId, choice);
    }

    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

TEST_F(BlackBox, SingleEndedPassThenExit) {
    const HWND form = Choose(L"SE");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(IsWindowVisible(main_));
    const std::vector<HWND> boxes = Children(form, L"Edit", false);
    ASSERT_EQ(boxes.size(), 5U);
    const std::wstring texts[] = {L"100", L"75", L"50", L"27", L"5"};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        SetText(boxes[i], texts[i]);
    Click(FindWindowExW(form, nullptr, L"Button", L"Рассчитать"));
    const std::vector<HWND> results = Children(form, L"Edit", true);
    ASSERT_EQ(results.size(), 4U);
    const std::wstring expected[] = {L"2.62", L"0.35", L"0.52", L"2.7"};
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(Text(results[i]), Separated(expected[i])) << i;

    Click(FindWindowExW(form, nullptr, L"Button", L"Выход"));
    EXPECT_EQ(Ended(), 0);
}

TEST_F(BlackBox, PushPullPassThenFrame) {
    const HWND form = Choose(L"PP");
    ASSERT_NE(form, nullptr);
    const std::vector<HWND> boxes = Children(form, L"Edit", false);
    ASSERT_EQ(boxes.size(), 3U);
    const std::wstring texts[] = {L"120", L"75", L"40"};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        SetText(boxes[i], texts[i]);
    const HWND list = FindWindowExW(form, nullptr, L"ListBox", nullptr);
    ASSERT_NE(list, nullptr);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(list, LB_SETCURSEL, 9, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    Click(FindWindowExW(form, nullptr, L"Button", L"Рассчитать"));
    const std::vector<HWND> results = Children(form, L"Edit", true);
    ASSERT_EQ(results.size(), 4U);
    EXPECT_EQ(Text(results[3]), Separated(L"7.88"));

    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(Ended(), 0);
}

TEST_F(BlackBox, MainWindowExit) {
    Click(FindWindowExW(main_, nullptr, L"Button", L"Выход"));
    EXPECT_EQ(Ended(), 0);
}

}  // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        // A Unix path, as CTest under Wine gives it, is found through drive Z:.
        std::string path = argv[1];
        if (!path.empty() && path.front() == '/') {
            std::replace(path.begin(), path.end(), '/', '\\');
            path = "Z:" + path;
        }
        const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
        program_path.resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, program_path.data(), length);
        program_path.resize(static_cast<std::size_t>(length - 1));
    }
    return RUN_ALL_TESTS();
}
