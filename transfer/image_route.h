#pragma once

#include <optional>

#include "transfer/checked_transfer.h"
#include "transfer/image_type_check.h"
#include "transfer/transfer_fault.h"
#include "transfer/transfer_plan.h"

// How a run's image is read, checked and made: the part of a transfer that knows an image
// format. The engine (run_transfer.h) calls the same steps, in the same order, for every
// route; front/ chooses the route once per texture (transfer_texture), from the image's
// name (Decompile) or its first bytes (Compile). The byte routes (byte_route.h) copy DDS and BMP
// files' bytes; the PNG routes (png.h) decode and encode pictures.
//
// The engine first locks the IGB file (Compile) and refuses an image that is one of the
// guarded files. Then, each step only when the one before found no fault, and the engine's
// opening of the IGB file (Decompile) or the image (Compile) between 0 and 1:
class ImageRoute {
public:
    ImageRoute() = default;
    virtual ~ImageRoute() = default;
    ImageRoute(const ImageRoute&) = delete;
    ImageRoute& operator=(const ImageRoute&) = delete;

    // 0. Decompile: whether the file that the new image would replace may be replaced
    //    (check_image_type, with the type that the route writes).
    [[nodiscard]] virtual std::optional<TransferFault> check_replaced(
        const TransferPlan& plan) const = 0;
    // 1. Reads what the route must know before the copies: the header of the template
    //    (Decompile; the byte route opens it here) or the image (Compile), checked against
    //    the line, and where the image's data starts.
    [[nodiscard]] virtual std::optional<TransferFault> read_header(const TransferPlan& plan,
                                                                   CheckedTransfer& checked) = 0;
    // 2. Lists the copies; the engine then checks that every source holds what they read,
    //    and that a Compile's blocks lie inside its IGB file.
    virtual void list_copies(const TransferPlan& plan, CheckedTransfer& checked) = 0;
    // 3. The route's own checks before the first write, which may read the sources, note
    //    warnings, and replace the copies with bytes that it made and keeps.
    [[nodiscard]] virtual std::optional<TransferFault> prepare(const TransferPlan& plan,
                                                               CheckedTransfer& checked) = 0;

    RouteWarnings warnings;  // what its steps found, for the outcome
};
