#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "front/console.h"
#include "platform/file_stream.h"
#include "templates/template_messages.h"
#include "templates/template_tool.h"

int main(int argc, char** argv) {
    try {  // all of it, so that even memory running out at the start ends as a message
        prepare_file_system();
        prepare_console();
        return run_template_tool(program_arguments(argc, argv), std::cout);
    } catch (const std::exception& error) {
        print_templates_stopped(std::cout, error.what());
        return 1;
    }
}
