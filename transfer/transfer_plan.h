#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/image_check.h"
#include "transfer/copy_block.h"
#include "transfer/run_mode.h"
#include "transfer/transfer_fault.h"

// Every transfer is described as a plan before any file is touched: the two files, the
// template a Decompile takes its header from, and the blocks that move between the IGB
// file and the image's data. The engine (run_transfer.h) checks the whole plan before its
// first write, so every format shares one set of checks; the route that it takes
// (image_route.h) knows the image's format.

// One block of the texture: where it lies in the IGB file, and where in the image, counted
// from the image's data start (right after its header).
struct TextureBlock {
    std::uint64_t igb_offset = 0;
    std::uint64_t image_offset = 0;
    std::uint64_t count = 0;
    TexelOrder order = TexelOrder::Kept;
    // A gap of the image that a Decompile fills with zeros and that no IGB byte belongs to:
    // the padding after a BMP row, up to kMostZeroBytes long. A Compile skips it.
    bool zeros = false;
};
inline constexpr std::size_t kMostZeroBytes = 3;

// A file that the image must not be.
struct GuardedFile {
    std::string name;
    FileRole role = FileRole::IgbFile;
};

struct TransferPlan {
    RunMode mode = RunMode::Decompile;
    std::string igb;            // the run's IGB file name
    std::string image;          // the run's image file name
    std::string template_name;  // Decompile: where a byte route's header comes from
    ImageExpectation expected;  // what the header of the image or template must say
    std::vector<GuardedFile> guarded;
    // The blocks after the first are further levels of a mipmap chain, so an image too
    // short for them most likely lacks its mipmaps.
    bool lists_mipmaps = false;
    // Decompile: above 1, the mipmap levels that the new DDS file holds, which its header
    // then declares (the template's own declares one).
    std::uint32_t mipmap_levels = 1;
    // What moves between the IGB file and the image, carried out in this order; for a route
    // that makes the bytes itself, what it reads of the IGB file (Decompile) or all that
    // it may write there (Compile), checked against the IGB file's length as any others.
    std::vector<TextureBlock> blocks;
};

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
