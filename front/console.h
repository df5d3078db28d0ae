#pragma once

#include <istream>
#include <string>
#include <vector>

// The command line's arguments after the program's name. On Windows they are read as
// UTF-16 and handed on as UTF-8, so no file name is lost to the ANSI code page.
std::vector<std::string> program_arguments(int argc, char** argv);

// Sets the console up for the program's output (UTF-8 names on a Windows console). What it
// changes is put back at exit, and when an interrupt that was held ends the run
// (platform/interrupts.h). On other systems it changes nothing.
void prepare_console();

// Where the dialogue's answers come from. On a Windows console, typed text is read as
// UTF-16 and handed on as UTF-8, like the command line; from a pipe or a file, and on
// other systems, it is standard input's bytes, which are UTF-8 like Texmonger.cfg.
std::istream& console_input();
