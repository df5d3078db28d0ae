// Linked into a test build of Texmonger only, with -Wl,--wrap for each call below (the
// 64-bit names, as Texmonger is built with 64-bit file offsets). The call
// named by TEXMONGER_FAIL_CALL ("NAME:N") fails the N-th time (counted from 1) with the
// error that a failing disk or system gives, so a test can fail every call of a run in turn.
// TEXMONGER_CALL_COUNTS names a file that gets, at the end of the run, how often each call
// was made ("NAME COUNT" lines). read, write and fsync, wrapped elsewhere, count here too.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call_faults.h"

// The linker's --wrap gives these names; they cannot be others.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
int __real_open64(const char* path, int flags, ...);
off_t __real_lseek64(int fd, off_t offset, int whence);
int __real_fstat64(int fd, struct stat* info);
int __real_close(int fd);
ssize_t __real_write(int fd, const void* bytes, size_t count);
int __real_rename(const char* from, const char* to);
int __real_unlink(const char* path);
int __real_flock(int fd, int operation);
int __real_ftruncate64(int fd, off_t length);
int __real_mkostemp64(char* name, int flags);
int __real_fchmod(int fd, mode_t mode);
int __real_posix_fallocate64(int fd, off_t offset, off_t length);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

struct Counted {
    const char* name;
    long calls;
};

Counted g_calls[] = {{"open", 0},   {"read", 0},      {"write", 0},     {"lseek", 0},
                     {"fstat", 0},  {"close", 0},     {"rename", 0},    {"unlink", 0},
                     {"fsync", 0},  {"flock", 0},     {"ftruncate", 0}, {"mkostemp", 0},
                     {"fchmod", 0}, {"fallocate", 0}, {"allocation", 0}};

// Written once the run ends, with the system's own calls so that nothing here counts.
struct Report {
    ~Report() {
        const char* path = std::getenv("TEXMONGER_CALL_COUNTS");
        if (path == nullptr) return;
        const int fd = __real_open64(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        for (const Counted& counted : g_calls) {
            char line[64];
            const int length =
                std::snprintf(line, sizeof line, "%s %ld\n", counted.name, counted.calls);
            (void)__real_write(fd, line, static_cast<size_t>(length));
        }
        __real_close(fd);
    }
} g_report;

}  // namespace

bool fail_this_call(const char* name) {
    for (Counted& counted : g_calls) {
        if (std::strcmp(counted.name, name) != 0) continue;
        ++counted.calls;
        const char* wanted = std::getenv("TEXMONGER_FAIL_CALL");
        const char* colon = wanted != nullptr ? std::strrchr(wanted, ':') : nullptr;
        return colon != nullptr && static_cast<std::size_t>(colon - wanted) == std::strlen(name) &&
               std::strncmp(wanted, name, std::strlen(name)) == 0 &&
               std::atol(colon + 1) == counted.calls;
    }
    return false;
}

// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" int __wrap_open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (fail_this_call("open")) {
        errno = EIO;
        return -1;
    }
    return __real_open64(path, flags, mode);
}

#define TEXMONGER_FAILING(name, error, call) \
    if (fail_this_call(name)) {              \
        errno = error;                       \
        return -1;                           \
    }                                        \
    return call

extern "C" off_t __wrap_lseek64(int fd, off_t offset, int whence) {
    TEXMONGER_FAILING("lseek", EIO, __real_lseek64(fd, offset, whence));
}
extern "C" int __wrap_fstat64(int fd, struct stat* info) {
    TEXMONGER_FAILING("fstat", EIO, __real_fstat64(fd, info));
}
extern "C" int __wrap_close(int fd) {
    if (fail_this_call("close")) {
        __real_close(fd);  // a close that reports a failure has still let go of the file
        errno = EIO;
        return -1;
    }
    return __real_close(fd);
}
extern "C" int __wrap_rename(const char* from, const char* to) {
    TEXMONGER_FAILING("rename", EIO, __real_rename(from, to));
}
extern "C" int __wrap_unlink(const char* path) {
    TEXMONGER_FAILING("unlink", EIO, __real_unlink(path));
}
extern "C" int __wrap_flock(int fd, int operation) {
    TEXMONGER_FAILING("flock", EIO, __real_flock(fd, operation));
}
extern "C" int __wrap_ftruncate64(int fd, off_t length) {
    TEXMONGER_FAILING("ftruncate", EIO, __real_ftruncate64(fd, length));
}
extern "C" int __wrap_mkostemp64(char* name, int flags) {
    TEXMONGER_FAILING("mkostemp", EIO, __real_mkostemp64(name, flags));
}
extern "C" int __wrap_fchmod(int fd, mode_t mode) {
    TEXMONGER_FAILING("fchmod", EIO, __real_fchmod(fd, mode));
}
extern "C" int __wrap_posix_fallocate64(int fd, off_t offset, off_t length) {
    // It reports its error as its result, not in errno.
    if (fail_this_call("fallocate")) return ENOSPC;
    return __real_posix_fallocate64(fd, offset, length);
}
// NOLINTEND(bugprone-reserved-identifier)
