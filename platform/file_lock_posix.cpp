#include "platform/file_lock.h"

#include <sys/file.h>

#include <cerrno>

LockResult try_lock(FileStream& stream, LockKind kind) {
    const int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result = 0;
    do {
        result = flock(static_cast<int>(stream.handle), operation);
    } while (result != 0 && errno == EINTR);
    // Any other failure (a file system without locks) leaves the run as it was before locks.
    return result != 0 && errno == EWOULDBLOCK ? LockResult::Busy : LockResult::Granted;
}

bool is_in_use_error(int /*error*/) { return false; }
