#pragma once

#include <optional>

#include "transfer/transfer_fault.h"
#include "transfer/transfer_plan.h"

// A Decompile writes a DDS, BMP or PNG file, as the line and the name decide. It writes one
// only under a name that does not say another type, and replaces only a file of its own
// type, so that a mistyped name cannot turn an edited BMP, another game file or a backup
// into bytes of another kind. Empty files, devices and pipes are written as before.
// The types written, and Other for what a name or a file says that is none of them.
enum class ImageType { Dds, Bmp, Png, Other };
[[nodiscard]] std::optional<TransferFault> check_image_type(const TransferPlan& plan,
                                                            ImageType written);
