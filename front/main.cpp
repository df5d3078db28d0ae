#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "front/console.h"
#include "front/end_of_run.h"
#include "front/messages.h"
#include "front/mode_switch.h"
#include "front/pause.h"
#include "front/run_all.h"
#include "front/run_flow.h"
#include "platform/file_stream.h"
#include "platform/interrupts.h"

namespace {

// Read from argv itself, since it is asked after memory ran out. The switches are ASCII, so
// Windows' narrow argv holds them too.
bool asks_all_lines(int argc, char** argv) {
    const bool all = argc >= 2 && std::strcmp(argv[argc - 1], kAllSwitch) == 0;
    return all && (argc == 2 || (argc == 3 && argv[1] == kDecompileSwitch));
}

}  // namespace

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
        // Scripts read a single run's output, not its status, so that ends with 0; --all's
        // status says whether every line was done, and this one was cut short.
        status = asks_all_lines(argc, argv) ? 1 : 0;
        print_stopped(error.what());
        end_run(std::cout, wait_for_key,
                pauses_at_end(false, alone_on_console()) && can_wait_for_key());
    }
    release_interrupts();  // after a stop, too: an interrupt that arrived still ends the run
    return status;
}
