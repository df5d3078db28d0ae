// Linked into a test build of Texmonger only, with -Wl,--wrap=read: reads of the file named
// by TEXMONGER_FAIL_READ ("NAME:OFFSET") fail with EIO at byte OFFSET, as a bad disk sector
// or a file cut short during the run would.
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The linker's --wrap=read gives these names; they cannot be others.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" ssize_t __real_read(int fd, void* bytes, size_t count);

namespace {

// The file's name and the offset, from the environment; false when none is set.
bool failing_file(const char*& name, std::size_t& name_length, off_t& offset) {
    const char* text = std::getenv("TEXMONGER_FAIL_READ");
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

}  // namespace

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" ssize_t __wrap_read(int fd, void* bytes, size_t count) {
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
