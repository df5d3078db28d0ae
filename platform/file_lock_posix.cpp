#include "platform/file_lock.h"

#include <sys/file.h>

#include <cerrno>

LockResult try_lock(FileStream& stream, LockKind kind) {
    const int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result = 0;
    do {
        result = flock(static_cast<int>(stream.handle), operation);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return LockResult::Granted;
    if (errno == EWOULDBLOCK) return LockResult::Busy;
    // A file system that keeps no locks leaves the run as it was before locks.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return LockResult::Granted;
    stream.error = errno;
    return LockResult::Failed;
}

bool is_in_use_error(int /*error*/) { return false; }
