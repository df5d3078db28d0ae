// Linked into a test build of Texmonger only, with -Wl,--wrap=read: reads of the file named
// by TEXMONGER_FAIL_READ ("NAME:OFFSET") fail with EIO at byte OFFSET, as a bad disk sector
// or a file cut short during the run would. A read of the file named by TEXMONGER_BLOCK_READ
// ("NAME:OFFSET:GO") that reaches OFFSET first makes the file GO.waiting, then waits until
// the file GO exists: a test sends its signal at exactly that point of the run.
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "call_faults.h"

// The linker's --wrap=read gives these names; they cannot be others.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" ssize_t __real_read(int fd, void* bytes, size_t count);

namespace {

// The file's name and the offset, from the environment; false when none is set.
bool failing_file(const char*& name, std::size_t& name_length, off_t& offset,
                  const char* variable = "TEXMONGER_FAIL_READ") {
    const char* text = std::getenv(variable);
    const char* colon = text != nullptr ? std::strrchr(text, ':') : nullptr;
    if (colon == nullptr) return false;
    name = text;
    name_length = static_cast<std::size_t>(colon - text);
    offset = static_cast<off_t>(std::atoll(colon + 1));
    return true;
}

bool names_file(int fd, const char* name, std::size_t name_length) {
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path);
    return length > static_cast<ssize_t>(name_length) && path[length - name_length - 1] == '/' &&
           std::memcmp(path + length - name_length, name, name_length) == 0;
}

bool g_blocked = false;

// Splits "NAME:OFFSET:GO" and, at the first read of NAME that reaches OFFSET, waits for GO.
void block_if_asked(int fd, size_t count) {
    const char* text = std::getenv("TEXMONGER_BLOCK_READ");
    if (g_blocked || text == nullptr) return;
    const std::string spec = text;
    const std::size_t first = spec.find(':');
    const std::size_t second = spec.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) return;
    const std::string name = spec.substr(0, first);
    const off_t offset = std::atoll(spec.c_str() + first + 1);
    const std::string go = spec.substr(second + 1);
    const off_t position = lseek(fd, 0, SEEK_CUR);
    if (!names_file(fd, name.c_str(), name.size()) ||
        position + static_cast<off_t>(count) <= offset) {
        return;
    }
    g_blocked = true;
    std::FILE* waiting = std::fopen((go + ".waiting").c_str(), "w");
    if (waiting != nullptr) std::fclose(waiting);
    for (int i = 0; i < 10000 && access(go.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" ssize_t __wrap_read(int fd, void* bytes, size_t count) {
    block_if_asked(fd, count);
    if (fail_this_call("read")) {
        errno = EIO;
        return -1;
    }
    const char* name = nullptr;
    std::size_t name_length = 0;
    off_t offset = 0;
    if (!failing_file(name, name_length, offset) || !names_file(fd, name, name_length)) {
        return __real_read(fd, bytes, count);
    }
    const off_t position = lseek(fd, 0, SEEK_CUR);
    if (position >= offset) {
        errno = EIO;
        return -1;
    }
    const size_t before = static_cast<size_t>(offset - position);
    return __real_read(fd, bytes, count < before ? count : before);
}
