// Linked into a test build of Texmonger only, with -Wl,--wrap=fsync: every fsync is noted,
// one line each, in the file named by TEXMONGER_FSYNC_LOG, and the one whose number (from
// 1) TEXMONGER_FAIL_FSYNC gives fails with EIO, as a disk that cannot take the data would.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "call_faults.h"

// The linker's --wrap=fsync gives these names; they cannot be others.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __real_fsync(int fd);

namespace {

int g_calls = 0;

void note_call() {
    const char* log = std::getenv("TEXMONGER_FSYNC_LOG");
    if (log == nullptr) return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)write(fd, "fsync\n", 6);
    close(fd);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __wrap_fsync(int fd) {
    ++g_calls;
    note_call();
    if (fail_this_call("fsync")) {
        errno = EIO;
        return -1;
    }
    const char* failing = std::getenv("TEXMONGER_FAIL_FSYNC");
    if (failing != nullptr && std::atoi(failing) == g_calls) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}
