#include <windows.h>

#include <atomic>

#include "transfer/interrupts.h"

namespace {

// The control handler runs on a thread of its own.
std::atomic<int> g_arrived{0};
std::atomic<bool> g_holding{false};

constexpr DWORD kStatusControlCExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT

BOOL WINAPI note_control_event(DWORD event) {
    if (!g_holding.load()) {
        return FALSE;  // the usual handling: the process ends
    }
    g_arrived.store(static_cast<int>(event) + 1);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Windows ends the process once this returns, and about 5 s after a window closes
        // in any case: wait for the transfer to reach its safe point meanwhile.
        for (int waited = 0; g_holding.load() && waited < 100; ++waited) Sleep(50);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void hold_interrupts() {
    static const bool installed = SetConsoleCtrlHandler(note_control_event, TRUE) != 0;
    (void)installed;
    g_holding.store(true);
}

bool interrupt_arrived() { return g_arrived.load() != 0; }

void release_interrupts() {
    g_holding.store(false);
    if (g_arrived.load() != 0) {
        ExitProcess(kStatusControlCExit);
    }
}
