/*
 * Hands the arguments and standard input over unconverted and leaves the console as it is.
 */
#include "front/console.h"

#include <iostream>

std::vector<std::string> program_arguments(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and the list comes out empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepare_console() {}

bool alone_on_console() { return false; }

std::istream& console_input() { return std::cin; }
