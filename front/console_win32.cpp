#include "front/console.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <iostream>
#include <streambuf>

#include "platform/interrupts.h"
#include "platform/wide_names.h"

namespace {

// The console as the user had it: the program changes the output code page, and the pause
// the input mode, and puts both back at every end.
struct ConsoleState {
    UINT input_code_page = 0;
    UINT output_code_page = 0;
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    bool has_input_mode = false;
    bool has_output_mode = false;
};
ConsoleState g_saved;

void restore_console() {
    if (g_saved.input_code_page != 0) SetConsoleCP(g_saved.input_code_page);
    if (g_saved.output_code_page != 0) SetConsoleOutputCP(g_saved.output_code_page);
    if (g_saved.has_input_mode) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_saved.input_mode);
    if (g_saved.has_output_mode)
        SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), g_saved.output_mode);
}

// Lines typed at the console, as UTF-8. A line that starts with Ctrl+Z ends the input, as
// it does for other console programs.
class ConsoleLines : public std::streambuf {
public:
    explicit ConsoleLines(HANDLE console) : console_(console) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        wchar_t wide[1024];
        DWORD read = 0;
        if (!ReadConsoleW(console_, wide, static_cast<DWORD>(std::size(wide)), &read, nullptr) ||
            read == 0 || wide[0] == 0x1A) {
            return traits_type::eof();
        }
        line_ = utf8_name(std::wstring(wide, read));
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    HANDLE console_;
    std::string line_;
};

}  // namespace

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

void prepare_console() {
    g_saved.input_code_page = GetConsoleCP();
    g_saved.output_code_page = GetConsoleOutputCP();
    g_saved.has_input_mode =
        GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &g_saved.input_mode) != 0;
    g_saved.has_output_mode =
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &g_saved.output_mode) != 0;
    std::atexit(restore_console);
    call_at_interrupt_exit(restore_console);  // Ctrl+C, Ctrl+Break, a closed window
    SetConsoleOutputCP(CP_UTF8);
}

std::istream& console_input() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) {
        return std::cin;  // a pipe or a file
    }
    static ConsoleLines lines(input);
    static std::istream typed(&lines);
    return typed;
}
