#include "platform/interrupts.h"

#include <signal.h>

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

volatile sig_atomic_t g_arrived = 0;  // the signal's number
bool g_holding = false;
void (*g_cleanup)() = nullptr;

extern "C" void note_signal(int signal_number) { g_arrived = signal_number; }

}  // namespace

void hold_interrupts() {
    if (g_holding) return;
    g_holding = true;
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : kSignals) sigaction(signal_number, &action, nullptr);
}

bool interrupt_arrived() { return g_arrived != 0; }

void release_interrupts() {
    if (!g_holding) return;
    g_holding = false;
    for (int signal_number : kSignals) signal(signal_number, SIG_DFL);
    if (g_arrived != 0) {
        if (g_cleanup != nullptr) g_cleanup();
        raise(g_arrived);  // the default action ends the process, as the shell expects
    }
}

void call_at_interrupt_exit(void (*cleanup)()) { g_cleanup = cleanup; }
