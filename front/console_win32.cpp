#include "front/console.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "platform/interrupts.h"
#include "platform/wide_names.h"

namespace {

// The console as the user had it: the pause changes the input mode, and the program puts
// the modes back at every end. The code pages are never changed.
struct ConsoleState {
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

// std::cout's text on a console: UTF-8 taken in as the program writes it, written as UTF-16
// through WriteConsoleW, which shows every character whatever the console's code page. A
// character split over two writes waits for its last bytes. It converts on the stack, so a
// message about memory running out still gets through.
class ConsoleText : public std::streambuf {
public:
    explicit ConsoleText(HANDLE console) : console_(console) { setp(bytes_, bytes_ + kSize); }

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        const int held = static_cast<int>(pptr() - pbase());
        const int whole = held - unfinished_tail(held);
        wchar_t wide[kSize];
        const int count = MultiByteToWideChar(CP_UTF8, 0, bytes_, whole, wide, kSize);
        DWORD written = 0;
        for (int start = 0; start < count; start += static_cast<int>(written)) {
            if (!WriteConsoleW(console_, wide + start, static_cast<DWORD>(count - start), &written,
                               nullptr) ||
                written == 0) {
                break;  // nothing more can show; what was written stays written
            }
        }
        std::memmove(bytes_, bytes_ + whole, static_cast<std::size_t>(held - whole));
        setp(bytes_, bytes_ + kSize);
        pbump(held - whole);
        return 0;
    }

private:
    static constexpr int kSize = 4096;

    // How many of the last bytes begin a UTF-8 character whose other bytes are still to come.
    int unfinished_tail(int held) const {
        for (int back = 1; back <= 3 && back <= held; ++back) {
            const auto byte = static_cast<unsigned char>(bytes_[held - back]);
            if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? back : 0;
        }
        return 0;
    }

    HANDLE console_;
    char bytes_[kSize];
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
    if (g_saved.has_output_mode) {
        // Never freed: std::cout is flushed once more after every static is gone.
        std::cout.rdbuf(new ConsoleText(GetStdHandle(STD_OUTPUT_HANDLE)));
    }
    DWORD error_mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &error_mode)) {
        std::cerr.rdbuf(new ConsoleText(GetStdHandle(STD_ERROR_HANDLE)));  // --find's notes
    }
}

bool alone_on_console() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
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
