#pragma once

#include <istream>
#include <string>
#include <vector>

// The command line's arguments after the program's name. On Windows they are read as
// UTF-16 and handed on as UTF-8, so no file name is lost to the ANSI code page.
std::vector<std::string> program_arguments(int argc, char** argv);

// Sets the console up for the program's output. On a Windows console, std::cout's UTF-8 is
// written as UTF-16 through WriteConsoleW, so names show right whatever the console's code
// page, which is left as it is; pipes and files still get the UTF-8 bytes. The console
// modes that the pause changes are put back at exit, and when an interrupt that was held
// ends the run (platform/interrupts.h). On other systems it changes nothing.
void prepare_console();

// Windows: whether this process is the only one attached to its console, as after a
// double-click or a file dropped on the .exe; the window closes when it ends. False on
// other systems, and where there is no console at all.
[[nodiscard]] bool alone_on_console();

// Where the dialogue's answers come from. On a Windows console, typed text is read as
// UTF-16 and handed on as UTF-8, like the command line; from a pipe or a file, and on
// other systems, it is standard input's bytes, which are UTF-8 like Texmonger.cfg.
std::istream& console_input();
