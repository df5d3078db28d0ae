#include "front/pause.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace {

int g_terminal = -1;
termios g_saved{};

void restore_terminal() { tcsetattr(g_terminal, TCSANOW, &g_saved); }

// A signal during the wait must not leave the shell in raw mode.
void restore_and_reraise(int signal_number) {
    restore_terminal();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

bool read_byte(unsigned char& byte) {
    for (;;) {
        const ssize_t got = read(g_terminal, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got == 0 || errno != EINTR) {
            return false;
        }
    }
}

// The rest of a key may never come (a lone Escape), so it is read with a short time-out.
void read_briefly(termios raw) {
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;  // tenths of a second
    tcsetattr(g_terminal, TCSANOW, &raw);
}

// The bytes after an escape: "[" or "O", then parameters, up to a final byte.
void consume_escape_sequence() {
    unsigned char byte = 0;
    if (!read_byte(byte) || (byte != '[' && byte != 'O')) {
        return;
    }
    if (byte == 'O') {
        (void)read_byte(byte);  // SS3: one byte more
        return;
    }
    // CSI: parameters up to a final byte. The Linux console's F1 to F5 are ESC [ [ A to
    // ESC [ [ E, where a second "[" stands in the final byte's place.
    for (bool first = true; read_byte(byte); first = false) {
        if (first && byte == '[') {
            (void)read_byte(byte);
            return;
        }
        if (byte >= 0x40 && byte <= 0x7E) {
            return;
        }
    }
}

// The continuation bytes of a character typed outside ASCII.
void consume_utf8_tail(unsigned char lead) {
    int tail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    unsigned char byte = 0;
    while (tail-- > 0 && read_byte(byte)) {
    }
}

// A signal during the wait restores the terminal first; signals that nohup and the like
// ignore stay ignored.
void catch_signals(struct sigaction (&previous)[std::size(kSignals)]) {
    struct sigaction handler {};
    handler.sa_handler = restore_and_reraise;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) {
            sigaction(kSignals[i], &handler, nullptr);
        }
    }
}

void restore_signals(const struct sigaction (&previous)[std::size(kSignals)]) {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
}

// One key, whole: the rest of an escape sequence or of a UTF-8 character is read too, so
// that none of it is left for the shell.
void read_one_key(const termios& raw) {
    unsigned char key = 0;
    if (!read_byte(key)) {
        return;
    }
    if (key == 0x1B) {
        read_briefly(raw);
        consume_escape_sequence();
    } else if (key >= 0xC0) {
        read_briefly(raw);
        consume_utf8_tail(key);
    }
}

}  // namespace

void wait_for_key() {
    g_terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (g_terminal < 0) {
        return;  // no controlling terminal: nobody to wait for
    }
    if (tcgetattr(g_terminal, &g_saved) != 0) {
        close(g_terminal);
        return;
    }
    struct sigaction previous[std::size(kSignals)]{};
    catch_signals(previous);
    termios raw = g_saved;
    // No ISIG: Ctrl+C is a key like any other here, not a way out that skips the restore.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(g_terminal, TCSANOW, &raw) == 0) {
        read_one_key(raw);
    }
    restore_terminal();
    restore_signals(previous);
    close(g_terminal);
    g_terminal = -1;
}

bool can_wait_for_key() {
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return false;
    termios settings{};
    const bool usable = tcgetattr(terminal, &settings) == 0;
    close(terminal);
    return usable;
}
