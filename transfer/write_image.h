#pragma once

#include <optional>

#include "transfer/checked_transfer.h"

// Decompile's write policy: how the new image takes the place of what its name holds.
// - A missing or plain file: the image is built beside it and moved onto it once complete,
//   so a failure or an interrupt leaves the old image as it was.
// - A file that other names share, or whose folder takes no new file: rewritten in place,
//   only once its final length is reserved, and then to its end, interrupts or not.
// - A device or a pipe: written into as it is.
// Interrupts are held from the first write (platform/interrupts.h).
[[nodiscard]] std::optional<TransferFault> write_new_image(const TransferPlan& plan,
                                                           CheckedTransfer& checked,
                                                           CopyBuffer& buffer);
