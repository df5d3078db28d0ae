#include "platform/interrupts.h"

#include <windows.h>

#include <atomic>

namespace {

// The control handler runs on a thread of its own.
std::atomic<int> g_arrived{0};
std::atomic<bool> g_holding{false};
std::atomic<void (*)()> g_cleanup{nullptr};

void clean_up() {
    if (void (*cleanup)() = g_cleanup.exchange(nullptr)) cleanup();
}

constexpr DWORD kStatusControlCExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT

// The one control handler of the program: it notes an interrupt while one is held, and
// always puts the console back before the process ends.
BOOL WINAPI note_control_event(DWORD event) {
    if (!g_holding.load()) {
        clean_up();
        return FALSE;  // the usual handling: the process ends
    }
    g_arrived.store(static_cast<int>(event) + 1);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Windows ends the process once this returns, and about 5 s after a window closes
        // in any case: wait for the transfer to reach its safe point meanwhile.
        for (int waited = 0; g_holding.load() && waited < 100; ++waited) Sleep(50);
        clean_up();
        return FALSE;
    }
    return TRUE;
}

void install_handler() {
    static const bool installed = SetConsoleCtrlHandler(note_control_event, TRUE) != 0;
    (void)installed;
}

}  // namespace

void hold_interrupts() {
    install_handler();
    g_holding.store(true);
}

bool interrupt_arrived() { return g_arrived.load() != 0; }

void release_interrupts() {
    g_holding.store(false);
    if (g_arrived.load() != 0) {
        clean_up();
        ExitProcess(kStatusControlCExit);
    }
}

void call_at_interrupt_exit(void (*cleanup)()) {
    g_cleanup.store(cleanup);
    install_handler();  // from the start, so that every Ctrl+C puts the console back
}
