#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The console a run talks to. The pause is passed in so that a run driven from a test
// never waits on a real terminal.
struct RunConsole {
    std::istream& in;
    std::ostream& out;
    void (*wait_for_key)();
    // Set when the program is alone on its console: then every run ends with the pause.
    bool alone_on_console = false;
    // Whether a key can be waited for at all; without one, nothing asks for a key. None:
    // always, as for a test's own pause.
    bool (*can_wait_for_key)() = nullptr;
};

// One whole run, from the argument count to the end-of-run rule. `arguments` excludes the
// program's own name. Returns the exit status: 0 for a single run on every path, 1 for a
// run over every line where some line failed. An interrupt held during a transfer ends the
// process as the interrupt asks.
int run_texmonger(const std::vector<std::string>& arguments, const RunConsole& console);

// The end-of-run rule: the pause when the run calls for one. The caller then returns.
void finish_run(const RunConsole& console, bool interactive);
