#pragma once

#include <optional>

#include "transfer/checked_transfer.h"

// Whether a checked Compile would write only bytes that its IGB file already holds where
// they go. Such a Compile writes nothing: no undo file, no write and no flush, so that
// running every line after editing a few textures rewrites only those few.
//
// It compares piece by piece through `buffer` and a second piece of the same size, so
// memory does not grow with the texture. A read that fails sets `fault`.
[[nodiscard]] bool igb_holds_every_copy(CheckedTransfer& checked, CopyBuffer& buffer,
                                        std::optional<TransferFault>& fault);
