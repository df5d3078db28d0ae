#pragma once

#include <memory>
#include <optional>
#include <string>

#include "table/texture_entry.h"
#include "transfer/image_route.h"
#include "transfer/transfer_fault.h"
#include "transfer/transfer_plan.h"
#include "transfer/wait_notice.h"

// One texture's Compile as it stands before any file is touched: its plan, and the route for
// the image's type, which its first bytes say (a PNG whatever its name; else the line's
// format says DDS or BMP). A single run hands it to run_transfer; a run over every line
// checks the jobs of one IGB file together (patch_group.h).
struct CompileJob {
    TextureEntry entry;  // the line, which the route may read as long as it lives
    TransferPlan plan;
    std::unique_ptr<ImageRoute> route;
};

// Made on the heap, since the route points into it. Null when the image opens but its first
// bytes cannot be read: `unreadable` then says so.
[[nodiscard]] std::unique_ptr<CompileJob> compile_job(const TextureEntry& entry,
                                                      const std::string& igb,
                                                      const std::string& image,
                                                      const WaitNotice& waiting,
                                                      std::optional<TransferFault>& unreadable);
