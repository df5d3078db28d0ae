// Run under wine with a console: sets the console's code pages to 850, runs the program
// given with its arguments, and prints the code pages afterwards, which must be 850 again.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || !SetConsoleOutputCP(850) || !SetConsoleCP(850)) {
        std::printf("no console\n");
        return 2;
    }
    std::string command;
    for (int i = 1; i < argc; ++i) command += std::string(i > 1 ? " \"" : "\"") + argv[i] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("could not start %s\n", argv[1]);
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    std::printf("\ncode pages after the run: output %u, input %u\n", GetConsoleOutputCP(),
                GetConsoleCP());
    return 0;
}
