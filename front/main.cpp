#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "front/console.h"
#include "front/messages.h"
#include "front/pause.h"
#include "front/run_flow.h"
#include "platform/file_stream.h"
#include "platform/interrupts.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    prepare_file_system();
    prepare_console();
    try {
        const std::vector<std::string> arguments = program_arguments(argc, argv);
        run_texmonger(arguments, RunConsole{console_input(), std::cout, wait_for_key});
    } catch (const std::exception& error) {
        // Scripts read the output, not the status, so even this ends with 0.
        print_stopped(std::cout, error.what());
    }
    release_interrupts();  // after a stop, too: an interrupt that arrived still ends the run
    return 0;
}
