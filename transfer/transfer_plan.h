#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "transfer/copy_block.h"

// Every transfer is described as a plan before any file is touched: the files it reads,
// the blocks it copies, and the file it writes. run_transfer checks the whole plan before
// its first write, so every format shares one set of checks.

// What a file is to this run, for the refusal to overwrite it.
enum class FileRole { Template, IgbFile, TextureTable };

struct GuardedFile {
    std::string name;
    FileRole role;
};

inline constexpr std::uint64_t kNoHint = std::numeric_limits<std::uint64_t>::max();

struct SourceFile {
    std::string name;
    // A Compile DDS holding at least this many bytes, yet too few, lacks listed mipmaps.
    std::uint64_t mipmap_hint_from = kNoHint;
};

struct BlockCopy {
    std::size_t source;  // index into TransferPlan::sources
    std::uint64_t from;
    std::uint64_t to;
    std::uint64_t count;
    TexelOrder order = TexelOrder::Kept;
};

enum class TargetKind {
    NewImage,  // written beside the image name and moved into place when complete
    PatchedIgb  // patched in place, grown first when the blocks reach past its end
};

struct TransferPlan {
    TargetKind target_kind = TargetKind::NewImage;
    std::string target;
    std::string image;                 // the run's image file name
    std::string igb;                   // the run's IGB file name
    std::vector<GuardedFile> guarded;  // files the image must not be
    std::vector<SourceFile> sources;   // checked in this order
    std::vector<BlockCopy> copies;     // carried out in this order
};

enum class TransferFaultKind { CouldNotOpen, TooShort, CouldNotRead, CouldNotWrite, SameFile };

struct TransferFault {
    TransferFaultKind kind = TransferFaultKind::CouldNotOpen;
    std::string name;
    std::uint64_t held = 0;     // TooShort
    std::uint64_t needed = 0;   // TooShort: the end of the furthest block read
    bool fewer_mipmaps = false; // TooShort: the DDS holds level 0 but not every listed level
    FileRole role = FileRole::Template;  // SameFile
    std::string igb;
};

// Checks the plan's files, then carries out its copies. On a fault, a patched IGB keeps
// every byte and its length, and a new image leaves nothing behind.
[[nodiscard]] std::optional<TransferFault> run_transfer(const TransferPlan& plan);

inline constexpr std::size_t kIgbSource = 0;       // in a Decompile plan
inline constexpr std::size_t kTemplateSource = 1;  // in a Decompile plan
inline constexpr std::size_t kImageSource = 0;     // in a Compile plan

// A Decompile: reads the IGB file and the template, writes a new image. The image must not
// be the template, the IGB file or Texmonger.cfg.
[[nodiscard]] TransferPlan decompile_plan(const std::string& igb, const std::string& image,
                                          const std::string& template_name);
// A Compile: reads the image and patches the IGB file, which the image must not be.
[[nodiscard]] TransferPlan compile_plan(const std::string& igb, const std::string& image);

// Adds the copy of the template's first `bytes` bytes to the start of the new image.
void copy_template_header(TransferPlan& plan, std::uint64_t bytes);
