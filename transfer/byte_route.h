#pragma once

#include <optional>

#include "transfer/image_route.h"

// The route of DDS and BMP files, whose bytes move as they are: a Decompile writes the
// template's whole header and then the blocks, a Compile writes the image's blocks over
// the IGB file's. The header is checked against the line before anything is copied.
class ByteRoute final : public ImageRoute {
public:
    // A format's own check of the image or the IGB file, made after every length was
    // checked and before the first write; it may note warnings.
    using OwnCheck = std::optional<TransferFault> (*)(const TransferPlan& plan,
                                                      CheckedTransfer& checked,
                                                      RouteWarnings& warnings);
    explicit ByteRoute(OwnCheck own_check = nullptr) : own_check_(own_check) {}

    [[nodiscard]] std::optional<TransferFault> check_replaced(
        const TransferPlan& plan) const override;
    [[nodiscard]] std::optional<TransferFault> read_header(const TransferPlan& plan,
                                                           CheckedTransfer& checked) override;
    void list_copies(const TransferPlan& plan, CheckedTransfer& checked) override;
    [[nodiscard]] std::optional<TransferFault> prepare(const TransferPlan& plan,
                                                       CheckedTransfer& checked) override;

private:
    OwnCheck own_check_;
};
