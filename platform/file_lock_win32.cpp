#include "platform/file_lock.h"

#include <windows.h>

LockResult try_lock(FileStream& stream, LockKind kind) {
    OVERLAPPED whole{};  // from byte 0, over every byte the file can have
    const DWORD flags =
        LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    // FileStream keeps the handle as an integer, so that its header needs no <windows.h>.
    const HANDLE handle =
        reinterpret_cast<HANDLE>(stream.handle);  // NOLINT(performance-no-int-to-ptr)
    if (LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole)) return LockResult::Granted;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION) return LockResult::Busy;
    // A file system that keeps no locks leaves the run as it was before locks.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return LockResult::Granted;
    stream.error = static_cast<int>(error);
    return LockResult::Failed;
}

bool is_in_use_error(int error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
