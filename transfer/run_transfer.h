#pragma once

#include "transfer/image_route.h"
#include "transfer/transfer_plan.h"

// The transfer engine: check everything, then write. It knows no image format: the route
// (image_route.h) reads, checks and makes the image's bytes, at the same steps for every
// route, and the engine checks the plan's files and lengths around them and writes.
//
// On a fault, a new image leaves nothing behind and an old one keeps its bytes, and an IGB
// file keeps every byte and its length, unless the fault came after its first patched byte:
// then it is cut back to its old length and the fault says that it may be partly patched.
// From the first write to the last, interrupts are held (platform/interrupts.h); the
// caller releases them.
//
// Checks the plan's files (the image is none of the guarded files, every source opens as a
// regular file, the route's header is one the line takes, every source holds what is
// read), then carries out the plan: Decompile writes the new image, Compile patches the
// IGB file. The outcome carries the route's warnings.
[[nodiscard]] TransferOutcome run_transfer(const TransferPlan& plan, ImageRoute& route);

// The halves of run_transfer's checks, for Compiles that share one open and lock of their
// IGB file (patch_group.h).
// Opens and locks the plan's IGB file for patching, into checked.patch_target, and notes its
// name and length in checked.igb. A missing IGB file is a fault.
[[nodiscard]] std::optional<TransferFault> lock_igb(const TransferPlan& plan,
                                                    CheckedTransfer& checked);
// Every check after the lock; a Compile's checked.patch_target and checked.igb are set.
[[nodiscard]] std::optional<TransferFault> check_locked(const TransferPlan& plan, ImageRoute& route,
                                                        CheckedTransfer& checked);
