/*
 * Puts together one Compile's plan and route without running them. The entry is copied into the
 * job first, and the plan and route are made from that copy, so they do not depend on the caller's
 * entry staying alive.
 */
#include "transfer/compile_job.h"

#include "formats/image_check.h"
#include "transfer/argb.h"
#include "transfer/bgr.h"
#include "transfer/dxt.h"
#include "transfer/png.h"
#include "transfer/ps2.h"

namespace {

std::unique_ptr<ImageRoute> byte_route_for(const TextureEntry& entry, TransferPlan& plan) {
    switch (traits_of(entry.format).moves) {
        case BlockMover::Ps2:
            return ps2_compile_route(entry, plan);
        case BlockMover::Bgr:
            return bgr_compile_route(entry, plan);
        case BlockMover::Argb:
            return argb_compile_route(entry, plan);
        case BlockMover::Dxt:
            // Leaves the switch for the return below it, which also gives the function a result
            // after the last case.
            break;
    }
    return dxt_compile_route(entry, plan);
}

}  // namespace

std::unique_ptr<CompileJob> compile_job(const TextureEntry& entry, const std::string& igb,
                                        const std::string& image, const WaitNotice& waiting,
                                        std::optional<TransferFault>& unreadable) {
    auto job = std::make_unique<CompileJob>();
    job->entry = entry;
    job->plan = compile_plan(igb, image, expectation_of(job->entry));
    job->plan.waiting = waiting;
    const bool png = holds_a_png(image, unreadable);
    // Tested before `png` is used, since the answer means nothing if the image's first bytes could
    // not be read.
    if (unreadable) return nullptr;
    job->route =
        png ? png_compile_route(job->entry, job->plan) : byte_route_for(job->entry, job->plan);
    return job;
}
