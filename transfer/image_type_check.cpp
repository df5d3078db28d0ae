/*
 * Decides whether an image about to be written may take its path, and returns a fault if not. The
 * extension is compared with the type to be written first, without touching the disk. Only then
 * are the first bytes of a regular file already there read and matched against the three
 * signatures. A file is left to be replaced when it is empty or its bytes show the written type.
 */
#include "transfer/image_type_check.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "formats/png_file.h"
#include "platform/paths.h"
#include "transfer/checked_transfer.h"

namespace {

const char* type_text(ImageType type) {
    switch (type) {
        case ImageType::Dds:
            return "DDS";
        case ImageType::Bmp:
            return "BMP";
        case ImageType::Png:
            return "PNG";
        case ImageType::Other:
            break;
    }
    return "";
}

// The type that the name's extension says, in any case; Other for every other name.
ImageType named_type(const std::string& name) {
    // The last dot of the whole path counts, so "a.b/skin" yields ".b/skin", which matches nothing
    // and gives Other.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return ImageType::Other;
    std::string extension = name.substr(dot);
    // tolower is undefined for negative values, which a plain char above 127 can be.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".dds") return ImageType::Dds;
    if (extension == ".bmp" || extension == ".dib") return ImageType::Bmp;
    if (extension == ".png") return ImageType::Png;
    return ImageType::Other;
}

bool starts_with(const unsigned char* bytes, std::size_t count, const char* text) {
    const std::size_t length = std::strlen(text);
    // The length test comes first, so memcmp never reads past the bytes that were given.
    return count >= length && std::memcmp(bytes, text, length) == 0;
}

ImageType held_type(const unsigned char* bytes, std::size_t count) {
    if (starts_with(bytes, count, "DDS ")) return ImageType::Dds;
    if (starts_with(bytes, count, "BM")) return ImageType::Bmp;
    if (has_png_signature(bytes, count)) return ImageType::Png;
    return ImageType::Other;
}

// The name's own type and the written one differ: DDS bytes in skin.bmp, BMP in sky.dds.
std::optional<TransferFault> check_name(const TransferPlan& plan, ImageType written) {
    const ImageType named = named_type(plan.image);
    // Only DDS against a BMP name, or the reverse, goes on to a fault.
    if (written == ImageType::Png || named == ImageType::Other || named == ImageType::Png ||
        named == written) {
        return std::nullopt;
    }
    TransferFault fault = fault_of(TransferFaultKind::NameSaysOtherType, plan.image);
    fault.written_type = type_text(written);
    fault.found_type = type_text(named);
    fault.igb = plan.igb;
    return fault;
}

}  // namespace

std::optional<TransferFault> check_image_type(const TransferPlan& plan, ImageType written) {
    if (std::optional<TransferFault> fault = check_name(plan, written)) return fault;
    if (path_kind(plan.image) != PathKind::Regular) return std::nullopt;
    FileStream existing = open_for_reading(plan.image);
    // Kept apart because a failed open and a failed read both end in `failed`, and only the read
    // is reported here.
    const bool opened = !existing.failed;
    std::uint64_t size = 0;
    // Eight bytes hold a whole PNG signature, the longest of the three.
    std::array<unsigned char, 8> first{};
    std::size_t got = 0;
    if (regular_file_size(existing, size) && size != 0) {
        got = stream_read(existing, 0, first.data(), first.size());
    }
    // What cannot be read cannot be told to be an image: the disk's fault, said as such.
    if (opened && existing.failed) {
        // Built before the close, so that it carries the read's own error.
        TransferFault fault = fault_of(TransferFaultKind::CouldNotRead, plan.image, existing.error);
        (void)close_stream(existing);
        return fault;
    }
    (void)close_stream(existing);
    if (size == 0) return std::nullopt;
    // A one-byte file matches no signature and is refused as Other.
    const ImageType held = held_type(first.data(), got);
    if (held == ImageType::Other) {
        return fault_of(TransferFaultKind::NotAnImageToReplace, plan.image);
    }
    if (held == written) return std::nullopt;
    TransferFault fault = fault_of(TransferFaultKind::OtherImageToReplace, plan.image);
    fault.written_type = type_text(written);
    fault.found_type = type_text(held);
    fault.igb = plan.igb;
    return fault;
}
