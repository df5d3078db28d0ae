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
};

// One whole run, from the argument count to the end-of-run rule. `arguments` excludes the
// program's own name. Every path ends normally, so the exit status is always 0.
void run_texmonger(const std::vector<std::string>& arguments, const RunConsole& console);
