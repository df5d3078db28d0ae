#pragma once

#include <string>
#include <vector>

// The command line's arguments after the program's name. On Windows they are read as
// UTF-16 and handed on as UTF-8, so no file name is lost to the ANSI code page.
std::vector<std::string> program_arguments(int argc, char** argv);

// Sets the console up for the program's output (UTF-8 names on a Windows console).
void prepare_console();
