#pragma once

#include "platform/file_stream.h"

// Advisory locks on a whole open file, so that two runs on one file take turns: a Compile
// holds its IGB file exclusively, a Decompile its IGB file shared. A program that takes no
// lock (a game, most editors) is not held back. A lock goes with the file's close.

enum class LockKind { Shared, Exclusive };

enum class LockResult {
    Granted,  // held now, or the file system keeps no locks: go on
    Busy,     // another program holds a lock that this one would conflict with
    Failed,   // the system could not take it: the stream's `error` says why
};

// Takes the lock without waiting (flock, or LockFileEx).
[[nodiscard]] LockResult try_lock(FileStream& stream, LockKind kind);

// Whether an open failed because another program has the file open in a way that excludes
// this open (Windows's sharing violation): a wait, not a fault.
[[nodiscard]] bool is_in_use_error(int error);
