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
