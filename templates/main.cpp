#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "front/console.h"
#include "platform/file_stream.h"
#include "templates/template_messages.h"
#include "templates/template_tool.h"

int main(int argc, char** argv) {
    prepare_file_system();
    prepare_console();
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    try {
        return run_template_tool(arguments, std::cout);
    } catch (const std::exception& error) {
        print_templates_stopped(std::cout, error.what());
        return 1;
    }
}
