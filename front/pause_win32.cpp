#include "front/pause.h"

#include <windows.h>

namespace {

// Modifier and lock keys alone do not end the wait.
bool is_modifier(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

}  // namespace

void wait_for_key() {
    // The console's own input, even when standard input is redirected.
    const HANDLE console =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return;  // no console: nobody to wait for
    }
    DWORD mode = 0;
    // Without processed input, Ctrl+C arrives as a key like any other, as on POSIX, rather
    // than ending the process.
    if (GetConsoleMode(console, &mode)) {
        SetConsoleMode(console, mode & ~ENABLE_PROCESSED_INPUT);
        // A key-down event is a whole key, cursor and function keys included. Its key-up
        // event stays in the console's input; it holds no character, so a program reading
        // the console next sees nothing of it.
        for (;;) {
            INPUT_RECORD record{};
            DWORD read = 0;
            if (!ReadConsoleInputW(console, &record, 1, &read) || read == 0) break;
            if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
                !is_modifier(record.Event.KeyEvent.wVirtualKeyCode)) {
                break;
            }
        }
        SetConsoleMode(console, mode);
    }
    CloseHandle(console);
}

bool can_wait_for_key() {
    const HANDLE console =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return false;  // as wait_for_key finds it
    CloseHandle(console);
    return true;
}
