#include <windows.h>
#include <shellapi.h>

#include "front/console.h"
#include "transfer/wide_names.h"

std::vector<std::string> program_arguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(utf8_name(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

void prepare_console() { SetConsoleOutputCP(CP_UTF8); }
