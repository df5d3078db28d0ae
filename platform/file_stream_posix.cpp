/*
 * Backs a FileStream with a POSIX file descriptor. Each open ends in stream_from, which settles
 * the handle and the failure state; reads and writes then pass through seek_to, which refuses a
 * failed stream and moves the descriptor only when the asked position differs from the tracked
 * one. So `position` has to match the descriptor's real offset, and code that moves one must
 * update the other. set_length and close_stream ask only for a handle, so they still act after a
 * failure.
 */
#include "platform/file_stream.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/paths.h"

namespace {

// Marks the stream failed, keeping the code of its first failure.
void fail(FileStream& stream, int error) {
    if (!stream.failed || stream.error == 0) stream.error = error;
    stream.failed = true;
}

// errno is taken as it stands at this call. A new descriptor starts at offset 0, as does
// `position`.
FileStream stream_from(int fd) {
    FileStream stream;
    stream.handle = fd;
    stream.failed = fd < 0;
    if (fd < 0) stream.error = errno;
    return stream;
}

int fd_of(const FileStream& stream) { return static_cast<int>(stream.handle); }

bool seek_to(FileStream& stream, std::uint64_t position) {
    if (stream.failed) {
        return false;
    }
    if (stream.position == position) {
        return true;  // pipes and devices cannot seek, and sequential copies never need to
    }
    if (lseek(fd_of(stream), static_cast<off_t>(position), SEEK_SET) < 0) {
        fail(stream, errno);
        return false;
    }
    stream.position = position;
    return true;
}

mode_t creation_mode() {
    // umask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// lseek, ftruncate and posix_fallocate take their offsets as off_t; a 32-bit one would cut the
// casts from positions of 2 GiB and more.
static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");

FileStream open_for_reading(const std::string& name) {
    // Without blocking, so that a FIFO or a device is refused as no regular file before
    // anything waits on it; then back to blocking reads.
    FileStream stream = stream_from(open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!stream.failed) {
        const int flags = fcntl(fd_of(stream), F_GETFL);
        // When this fails, the stream is failed but still holds its descriptor, so it must still
        // be closed.
        if (flags < 0 || fcntl(fd_of(stream), F_SETFL, flags & ~O_NONBLOCK) < 0)
            fail(stream, errno);
    }
    return stream;
}

FileStream open_for_patching(const std::string& name) {
    return stream_from(open(name.c_str(), O_RDWR | O_CLOEXEC));
}

FileStream create_for_patching(const std::string& name) {
    return stream_from(open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
}

FileStream open_existing_for_writing(const std::string& name) {
    return stream_from(open(name.c_str(), O_WRONLY | O_CLOEXEC));
}

FileStream create_beside(const std::string& target, std::string& temp_name) {
    const std::string folder = folder_part(target);
    std::string base = target.substr(folder.size());
    const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    constexpr std::size_t kAdded = 8;  // "." and ".XXXXXX"
    // With a limit of 255, a base of 250 bytes would make a name of 258, so it is cut to 247 and
    // the whole name is exactly 255.
    if (base.size() + kAdded > longest) {
        base.resize(longest > kAdded ? longest - kAdded : 0);
    }
    temp_name = folder + "." + base + ".XXXXXX";
    const int fd = mkostemp(temp_name.data(), O_CLOEXEC);
    if (fd < 0) {
        return stream_from(-1);
    }
    // mkostemp makes the file private; the image keeps what the old one had, or else gets
    // the usual permissions.
    struct stat old {};
    const bool replaces = stat(target.c_str(), &old) == 0;
    if (replaces && fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);  // the group alone, where allowed
    }
    // The mode comes after the owner, since a change of owner can clear the set-user-ID and
    // set-group-ID bits. The mask drops the file type: 0100755 becomes 0755.
    if (fchmod(fd, replaces ? (old.st_mode & 07777) : creation_mode()) != 0) {
        close(fd);
        unlink(temp_name.c_str());
        return stream_from(-1);
    }
    return stream_from(fd);
}

bool regular_file_size(FileStream& stream, std::uint64_t& size) {
    struct stat info {};
    if (stream.failed) return false;
    if (fstat(fd_of(stream), &info) != 0) {
        fail(stream, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::size_t stream_read(FileStream& stream, std::uint64_t position, void* bytes,
                        std::size_t count) {
    if (!seek_to(stream, position)) {
        return 0;
    }
    std::size_t done = 0;
    // read may give less than asked, so only 0 means the end: with 10 bytes left and a count of
    // 16, one read gives 10, the next 0, and the result is 10 on a stream that has not failed.
    while (done < count) {
        const ssize_t got = read(fd_of(stream), static_cast<char*>(bytes) + done, count - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) fail(stream, errno);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    stream.position += done;
    return done;
}

std::size_t stream_write(FileStream& stream, std::uint64_t position, const void* bytes,
                         std::size_t count) {
    if (!seek_to(stream, position)) {
        return 0;
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put =
            write(fd_of(stream), static_cast<const char*>(bytes) + done, count - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A write that takes nothing sets no errno; it counts as a full disk here, so that the
            // loop ends with a code.
            fail(stream, put < 0 ? errno : ENOSPC);
            return done;
        }
        done += static_cast<std::size_t>(put);
        stream.position += static_cast<std::size_t>(put);
    }
    return done;
}

namespace {

#ifdef TEXMONGER_HAVE_POSIX_FALLOCATE
bool reserve_range(FileStream& stream, const ByteRange& range) {
    // posix_fallocate returns its error instead of setting errno, and refuses a length of 0, so a
    // range must not be empty.
    const int error = posix_fallocate(fd_of(stream), static_cast<off_t>(range.from),
                                      static_cast<off_t>(range.to - range.from));
    if (error != 0) fail(stream, error);
    return error == 0;
}
#else
// Without posix_fallocate, zeros written over the range meet a full disk just as early.
bool reserve_range(FileStream& stream, const ByteRange& range) {
    static const char zeros[65536] = {};
    for (std::uint64_t at = range.from; at < range.to;) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(range.to - at, sizeof zeros));
        if (stream_write(stream, at, zeros, piece) != piece) return false;
        at += piece;
    }
    return true;
}
#endif

}  // namespace

// Ranges reserved before a failure stay, so on false the file may already be longer than before;
// set_length can cut it back.
bool reserve_ranges(FileStream& stream, std::uint64_t /*old_length*/,
                    const std::vector<ByteRange>& ranges) {
    for (const ByteRange& range : ranges) {
        if (stream.failed || !reserve_range(stream, range)) {
            fail(stream, stream.error);
            return false;
        }
    }
    return true;
}

bool set_length(FileStream& stream, std::uint64_t length) {
    if (stream.handle < 0) return false;
    // ftruncate leaves the descriptor's offset alone, so `position` stays true.
    if (ftruncate(fd_of(stream), static_cast<off_t>(length)) == 0) return true;
    if (stream.error == 0) stream.error = errno;
    return false;
}

bool flush_stream(FileStream& stream) {
    if (stream.failed) return false;
    if (fsync(fd_of(stream)) == 0) return true;
    fail(stream, errno);
    return false;
}

bool close_stream(FileStream& stream) {
    if (stream.handle < 0) {
        return false;
    }
    const bool closed = close(fd_of(stream)) == 0;
    if (!closed && !stream.failed) stream.error = errno;
    const bool ok = closed && !stream.failed;
    stream.handle = -1;
    stream.failed = true;
    return ok;
}

std::string system_reason(int error) { return error == 0 ? std::string() : std::strerror(error); }

// With the signal ignored, write fails with EFBIG, which stream_write records. This holds for the
// whole process and must come before the first write that could meet the limit.
void prepare_file_system() { signal(SIGXFSZ, SIG_IGN); }
