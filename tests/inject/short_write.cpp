// Linked into a test build of Texmonger only, with -Wl,--wrap=write: the first write to the
// file named by TEXMONGER_SHORT_WRITE puts half its bytes on the disk, and every later one
// fails with ENOSPC, as a disk that fills up in the middle of a write does.
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call_faults.h"

// The linker's --wrap=write gives these names; they cannot be others.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" ssize_t __real_write(int fd, const void* bytes, size_t count);

namespace {

bool g_wrote_half = false;

bool is_short_file(int fd) {
    const char* name = std::getenv("TEXMONGER_SHORT_WRITE");
    if (name == nullptr) return false;
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path);
    const auto name_length = static_cast<ssize_t>(std::strlen(name));
    return length > name_length && path[length - name_length - 1] == '/' &&
           std::memcmp(path + length - name_length, name, static_cast<size_t>(name_length)) == 0;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" ssize_t __wrap_write(int fd, const void* bytes, size_t count) {
    if (fail_this_call("write")) {
        errno = ENOSPC;
        return -1;
    }
    if (!is_short_file(fd)) return __real_write(fd, bytes, count);
    if (g_wrote_half) {
        errno = ENOSPC;
        return -1;
    }
    g_wrote_half = true;
    return __real_write(fd, bytes, count / 2);
}
