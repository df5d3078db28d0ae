#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "front/console.h"
#include "front/end_of_run.h"
#include "front/messages.h"
#include "front/pause.h"
#include "front/run_flow.h"
#include "platform/file_stream.h"
#include "platform/interrupts.h"

int main(int argc, char** argv) {
    int status = 0;
    try {  // all of it, so that even memory running out at the start ends as a message
        std::ios::sync_with_stdio(false);
        prepare_file_system();
        prepare_console();
        const std::vector<std::string> arguments = program_arguments(argc, argv);
        status = run_texmonger(arguments, RunConsole{console_input(), std::cout, wait_for_key,
                                                     alone_on_console(), can_wait_for_key});
    } catch (const std::exception& error) {
        // Scripts read the output, not the status, so even this ends with 0.
        print_stopped(error.what());
        end_run(std::cout, wait_for_key,
                pauses_at_end(false, alone_on_console()) && can_wait_for_key());
    }
    release_interrupts();  // after a stop, too: an interrupt that arrived still ends the run
    return status;
}
