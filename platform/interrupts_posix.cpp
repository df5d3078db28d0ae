#include "platform/interrupts.h"

#include <signal.h>

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

volatile sig_atomic_t g_arrived = 0;  // the signal's number
bool g_holding = false;
void (*g_cleanup)() = nullptr;
struct sigaction g_earlier[kSignalCount];  // each signal's action before the holding
bool g_replaced[kSignalCount] = {};

extern "C" void note_signal(int signal_number) { g_arrived = signal_number; }

}  // namespace

void hold_interrupts() {
    if (g_holding) return;
    g_holding = true;
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
    for (int i = 0; i < kSignalCount; ++i) {
        g_replaced[i] = false;
        if (sigaction(kSignals[i], nullptr, &g_earlier[i]) != 0) continue;
        // A signal the caller ignores (nohup, a script's `&`) stays ignored.
        if (g_earlier[i].sa_handler == SIG_IGN) continue;
        g_replaced[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

bool interrupt_arrived() { return g_arrived != 0; }

void release_interrupts() {
    if (!g_holding) return;
    g_holding = false;
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_replaced[i]) sigaction(kSignals[i], &g_earlier[i], nullptr);
    }
    if (g_arrived != 0) {
        if (g_cleanup != nullptr) g_cleanup();
        raise(g_arrived);  // its earlier action, by default the end the shell expects
    }
}

void call_at_interrupt_exit(void (*cleanup)()) { g_cleanup = cleanup; }
