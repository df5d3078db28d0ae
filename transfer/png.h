#pragma once

#include <memory>
#include <optional>
#include <string>

#include "table/texture_entry.h"
#include "transfer/image_route.h"
#include "transfer/transfer_plan.h"
#include "transfer/wait_notice.h"

// PNG pictures of every kind of texture. A Decompile writes level 0 as an 8-bit RGBA PNG; a
// Compile turns a PNG back into the line's bytes, keeping what the picture leaves as it
// was byte for byte. Both decide everything before the first write, and then write as the
// other routes do (checks first, the image replaced whole, the IGB file patched and locked).

// Whether a Decompile writes a PNG: the image name ends in ".png", in any case.
[[nodiscard]] bool names_a_png(const std::string& image);

// Whether a Compile reads a PNG: the file starts with the PNG signature, whatever its name.
// A file that opens but whose first bytes cannot be read sets `unreadable`.
[[nodiscard]] bool holds_a_png(const std::string& image, std::optional<TransferFault>& unreadable);

[[nodiscard]] TransferOutcome decompile_png(const TextureEntry& entry, const std::string& igb,
                                            const std::string& image, const WaitNotice& waiting);

// dxt: every listed level, each tile kept or encoded, each further level resized from the
// level above it and encoded only where an edit of level 0 reaches it (and kept whole when
// all of level 0 was). ps2: indices mapped onto the IGB file's
// palette, which changes only where a colour needs an entry. ragb, bgra and bgr: exact.
// Lists in the plan all that it may write, and gives the route, which reads the line from
// `entry`: it must outlive the route.
[[nodiscard]] std::unique_ptr<ImageRoute> png_compile_route(const TextureEntry& entry,
                                                            TransferPlan& plan);
