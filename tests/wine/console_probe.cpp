// Runs another Windows program under wine and reports on its console.
//   console_probe PROGRAM ARGS...: sets the console's code pages to 850, runs the program in
//     the same console, and prints the code pages afterwards, which must be 850 again.
//   console_probe --new-console OUTPUT PROGRAM ARGS...: runs the program in a console of its
//     own, as `start` or a double-click does, with its standard output going to the file
//     OUTPUT, and waits at most 20 s for it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string command_line(int first, int argc, char** argv) {
    std::string command;
    for (int i = first; i < argc; ++i) {
        command += std::string(i > first ? " \"" : "\"") + argv[i] + "\"";
    }
    return command;
}

int run(std::string command, DWORD flags, HANDLE output) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (output != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("could not start %s\n", command.c_str());
        return 2;
    }
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 3);
        std::printf("still running after 20 s\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--new-console") == 0) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE output = CreateFileA(argv[2], GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        return run(command_line(3, argc, argv), CREATE_NEW_CONSOLE, output);
    }
    if (argc < 2 || !SetConsoleOutputCP(850) || !SetConsoleCP(850)) {
        std::printf("no console\n");
        return 2;
    }
    const int status = run(command_line(1, argc, argv), 0, INVALID_HANDLE_VALUE);
    std::printf("\ncode pages after the run: output %u, input %u\n", GetConsoleOutputCP(),
                GetConsoleCP());
    return status;
}
