#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "front/console.h"
#include "front/messages.h"
#include "templates/template_tool.h"
#include "transfer/file_stream.h"

int main(int argc, char** argv) {
    prepare_file_system();
    prepare_console();
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    try {
        return run_template_tool(arguments, std::cout);
    } catch (const std::exception& error) {
        print_line(std::cout, std::string("texmonger-templates stopped: ") + error.what());
        return 1;
    }
}
