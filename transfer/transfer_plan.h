#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transfer/copy_block.h"
#include "transfer/image_check.h"
#include "transfer/transfer_fault.h"

// Every transfer is described as a plan before any file is touched: the two files, the
// template a Decompile takes its header from, and the blocks that move between the IGB
// file and the image's data. run_transfer checks the whole plan before its first write, so
// every format shares one set of checks.

enum class TransferDirection {
    Decompile,  // IGB file and template read, new image written beside its name
    Compile     // image read, IGB file patched in place
};

// One block of the texture: where it lies in the IGB file, and where in the image, counted
// from the image's data start (right after its header).
struct TextureBlock {
    std::uint64_t igb_offset = 0;
    std::uint64_t image_offset = 0;
    std::uint64_t count = 0;
    TexelOrder order = TexelOrder::Kept;
};

struct TransferPlan {
    TransferDirection direction = TransferDirection::Decompile;
    std::string igb;                   // the run's IGB file name
    std::string image;                 // the run's image file name
    std::string template_name;         // Decompile: where the image's header comes from
    ImageExpectation expected;         // what the header of the image or template must say
    std::vector<TextureBlock> blocks;  // carried out in this order
};

// Checks the plan's files, then carries out its blocks. On a fault, a new image leaves
// nothing behind and an old one keeps its bytes, and an IGB file keeps every byte and its
// length, unless the fault came after its first patched byte: then it is cut back to its
// old length and the fault says that it may be partly patched. From the first write to the
// last, interrupts are held (transfer/interrupts.h); the caller releases them.
[[nodiscard]] TransferOutcome run_transfer(const TransferPlan& plan);

// A Decompile: reads the IGB file and the template, writes a new image. The image must not
// be the template, the IGB file, Texmonger.cfg or a file that is not an image. The new
// image's header is the template's whole header. Only level 0 is written, so the template
// need declare no mipmaps.
[[nodiscard]] TransferPlan decompile_plan(const std::string& igb, const std::string& image,
                                          const std::string& template_name,
                                          const ImageExpectation& expected);
// A Compile: reads the image and patches the IGB file, which the image must not be.
[[nodiscard]] TransferPlan compile_plan(const std::string& igb, const std::string& image,
                                        const ImageExpectation& expected);
