/*
 * Words the refusal of an image or template as two lines: what is wrong with the file, then what
 * to do about it. The mismatch picks the first text and may replace the advice, which otherwise
 * follows from the format that the table lists. Sizes, mipmap counts and kinds found in the file
 * are set against the expected ones from the same fault, so the fault must be filled in to suit
 * its mismatch.
 */
#include "front/image_messages.h"

#include <string>

#include "formats/texture_formats.h"
#include "front/advice_messages.h"
#include "front/format_messages.h"
#include "front/print_line.h"
#include "table/texture_table.h"

namespace {

// How to save an image that a line of `format` takes.
std::string_view advice_for(TextureFormat format) { return traits_of(format).advice; }

std::string size_text(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string layout_text(ImageMismatch mismatch, const ImageHeader& header) {
    switch (mismatch) {
        case ImageMismatch::CubeMap:
            return " holds a cube map";
        case ImageMismatch::VolumeTexture:
            return " holds a volume texture";
        case ImageMismatch::TextureArray:
            return " holds a texture array of " + std::to_string(header.array_size);
        default:
            break;
    }
    // Reached by OneDimensional, the only other mismatch that print_image_refusal passes here.
    return " holds a 1D texture";
}

}  // namespace

void print_image_refusal(std::ostream& out, const TransferFault& fault) {
    // Shared middle of the texts that set the file's type against the listed format; the keyword
    // follows it directly.
    const std::string lists =
        ", but " + std::string(kTextureTableName) + " lists " + fault.igb + " as ";
    const std::string keyword(format_keyword(fault.expected.format));
    const std::string wanted = size_text(fault.expected.width, fault.expected.height);
    std::string text;
    // The default, kept by the cases that set none of their own, such as a BMP on a line that
    // wants a DDS.
    std::string advice(advice_for(fault.expected.format));
    switch (fault.mismatch) {
        case ImageMismatch::OtherFormat:
            text = " is a " + fault.header.other_format + " file" + lists + keyword;
            break;
        case ImageMismatch::NotAnImage:
            // A PNG is an accepted image but no template, so the types named depend on which was
            // refused.
            text = std::string(" is not a ") +
                   (fault.template_refused ? kTemplateTypes : kImageTypes) + " file";
            break;
        case ImageMismatch::DamagedHeader:
            text = " has a damaged header";
            advice = "Save it again from your image editor";
            break;
        case ImageMismatch::BmpForDdsLine:
            text = " is a BMP file" + lists + keyword;
            break;
        case ImageMismatch::DdsForBmpLine:
            text = " is a DDS file" + lists + keyword;
            break;
        case ImageMismatch::WrongDdsKind:
            text = " is a DDS file of type " + fault.header.kind_text + lists + keyword;
            break;
        case ImageMismatch::CubeMap:
        case ImageMismatch::VolumeTexture:
        case ImageMismatch::TextureArray:
        case ImageMismatch::OneDimensional:
            text = layout_text(fault.mismatch, fault.header);
            break;
        case ImageMismatch::WrongSize:
        case ImageMismatch::WrongPngSize: {
            // The size found comes from png_size for a PNG and from the header otherwise. A 128 x
            // 128 picture listed as 256 x 128 gives "holds a 128 x 128 picture", with "Save it at
            // 256 x 128" as its advice.
            const bool png = fault.mismatch == ImageMismatch::WrongPngSize;
            text = " holds a " +
                   (png ? size_text(fault.png_size.width, fault.png_size.height)
                        : size_text(fault.header.width, fault.header.height)) +
                   " picture, but " + std::string(kTextureTableName) + " lists " + wanted +
                   " for " + fault.igb;
            advice = "Save it at " + wanted;
            break;
        }
        case ImageMismatch::FewerMipmaps:
            text = " holds " + counted(fault.header.mipmap_count, "mipmap level") + ", but " +
                   std::string(kTextureTableName) + " lists " +
                   std::to_string(fault.expected.levels) + " for " + fault.igb;
            advice = "Save it with mipmaps";
            break;
        case ImageMismatch::NotBgraWithAlpha:
            text = " is not a 32-bit BMP file with alpha";
            advice = advice_for(fault.expected.format);
            break;
        case ImageMismatch::NotBgr24:
            text = kNotBgr24;
            break;
        case ImageMismatch::TopDownRows:
            text = " stores its rows top to bottom";
            advice = "Save it with rows bottom to top, as BMP files usually are";
            break;
    }
    // Each text starts with a space because the file's name goes right before it.
    print_line(out, fault.name + text);
    // For a template the advice chosen above is dropped, whatever the mismatch was.
    print_line(out, fault.template_refused
                        ? "texmonger-templates --force writes a template that matches"
                        : advice);
}
