#pragma once

#include <optional>
#include <string>

#include "platform/file_lock.h"
#include "transfer/transfer_fault.h"
#include "transfer/wait_notice.h"

// Another program that holds a run's file is waited for, up to 10 s, with one notice; then
// the run gives up with an InUse fault and changes nothing. `waiting` is told at the first
// busy try (the front end prints `Waiting for NAME: another program is using it`).

// Opens `name` with `open` and takes the lock, waiting while another program holds the file.
// On success `stream` is open and locked. A failed open that is no wait is left to the
// caller, with `stream` failed as the open left it; a lock that the system refuses is a
// CouldNotOpen fault with its reason.
[[nodiscard]] std::optional<TransferFault> open_and_lock(const std::string& name,
                                                         FileStream (*open)(const std::string&),
                                                         LockKind kind, FileStream& stream,
                                                         const WaitNotice& waiting);

// Takes the lock on a file this run has open already, waiting as open_and_lock does; on a
// fault the stream is closed.
[[nodiscard]] std::optional<TransferFault> lock_open_file(const std::string& name,
                                                          FileStream& stream, LockKind kind,
                                                          const WaitNotice& waiting);
