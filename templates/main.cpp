#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "front/console.h"
#include "front/end_of_run.h"
#include "front/pause.h"
#include "platform/file_stream.h"
#include "templates/template_messages.h"
#include "templates/template_tool.h"

namespace {

// A double-clicked texmonger-templates.exe keeps its window until its report is read.
int ended(int status) {
    end_run(std::cout, wait_for_key,
            pauses_at_end(false, alone_on_console()) && can_wait_for_key());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {  // all of it, so that even memory running out at the start ends as a message
        prepare_file_system();
        prepare_console();
        return ended(run_template_tool(program_arguments(argc, argv), std::cout));
    } catch (const std::exception& error) {
        print_templates_stopped(std::cout, error.what());
        return ended(1);
    }
}
