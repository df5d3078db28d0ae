#pragma once

// From a transfer's first write to its last, the requests that end a run (Ctrl-C, a closed
// terminal or console window, kill) are noted instead of ending it at once, so the transfer
// can first reach a point where nothing is half done. Before hold_interrupts, and after
// release_interrupts, they end the run at once as usual.

// Starts noting interrupts instead of acting on them.
void hold_interrupts();

// True once an interrupt arrived while held. Safe to ask between pieces of a copy.
[[nodiscard]] bool interrupt_arrived();

// Ends the holding. When an interrupt arrived meanwhile, the run ends now, as that
// interrupt asks (on POSIX the signal is raised again with its usual action), and this
// does not return.
void release_interrupts();

// Registers what must be undone when an interrupt ends the run: on Windows, the console
// settings; a control event that ends the process skips the usual exit handlers.
void call_at_interrupt_exit(void (*cleanup)());
