#pragma once

#include <ostream>

#include "transfer/transfer_fault.h"

// The refusal of an image (or a template) that is not what its line lists: its own line,
// and the advice that an editor's user can follow.
// The image files that a run reads or replaces, and those that a template is.
inline constexpr const char* kImageTypes = "DDS, BMP or PNG";
inline constexpr const char* kTemplateTypes = "DDS or BMP";

void print_image_refusal(std::ostream& out, const TransferFault& fault);
