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
    // The console's own input, which the pause reads even when standard input is a pipe.
    HANDLE console_input = INVALID_HANDLE_VALUE;
    DWORD console_input_mode = 0;
};
ConsoleState g_saved;

void restore_console() {
    if (g_saved.input_code_page != 0) SetConsoleCP(g_saved.input_code_page);
    if (g_saved.output_code_page != 0) SetConsoleOutputCP(g_saved.output_code_page);
    if (g_saved.has_input_mode) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_saved.input_mode);
    if (g_saved.has_output_mode)
        SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), g_saved.output_mode);
    if (g_saved.console_input != INVALID_HANDLE_VALUE) {
        SetConsoleMode(g_saved.console_input, g_saved.console_input_mode);
    }
}

// Called by the system for Ctrl+Break or a closed window, also when no transfer holds
// interrupts (during the pause, say): the console is put back before the process ends.
BOOL WINAPI restore_at_control(DWORD /*event*/) {
    restore_console();
    return FALSE;  // then the usual handling, which ends the process
}

// Lines typed at the console, as UTF-8. Ctrl+Z ends the input, wherever it stands in a
// line, as it does for cmd: the text before it is the last. A read never ends inside a
// surrogate pair, so no character is split.
class ConsoleLines : public std::streambuf {
public:
    explicit ConsoleLines(HANDLE console) : console_(console) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (ended_) return traits_type::eof();
        wchar_t wide[1024];
        DWORD read = 0;
        if (!ReadConsoleW(console_, wide, static_cast<DWORD>(std::size(wide) - 1), &read,
                          nullptr) ||
            read == 0) {
            return traits_type::eof();
        }
        if (wide[read - 1] >= 0xD800 && wide[read - 1] <= 0xDBFF) {
            DWORD low = 0;  // the pair's second half
            if (ReadConsoleW(console_, wide + read, 1, &low, nullptr)) read += low;
        }
        std::wstring text(wide, read);
        const std::size_t end_of_input = text.find(L'\x1A');
        if (end_of_input != std::wstring::npos) {
            text.resize(end_of_input);
            ended_ = true;
            if (text.empty()) return traits_type::eof();
        }
        line_ = utf8_name(text);
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    HANDLE console_;
    std::string line_;
    bool ended_ = false;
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
    g_saved.console_input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (g_saved.console_input != INVALID_HANDLE_VALUE &&
        !GetConsoleMode(g_saved.console_input, &g_saved.console_input_mode)) {
        CloseHandle(g_saved.console_input);
        g_saved.console_input = INVALID_HANDLE_VALUE;
    }
    std::atexit(restore_console);
    call_at_interrupt_exit(restore_console);  // Ctrl+C, Ctrl+Break, a closed window
    SetConsoleCtrlHandler(restore_at_control, TRUE);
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
