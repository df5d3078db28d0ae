// Only real DDS and BMP files get into an IGB file: every other file a modder may pick is
// refused by name, before any byte is written.
#include <sys/stat.h>

#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

using test_images::bmp;
using test_images::dds;

using test_images::with;

// A DDS file that GIMP marked as one of its own encodings.
std::string gimp_marked(const char* code) {
    // The qualified name reaches the helper in test_images; unqualified, the lookup would stop at
    // this one-argument function. A length of 128 is the DDS header alone, so the texels that the
    // test appends follow it directly.
    return test_images::gimp_marked(dds(0x4, "DXT5", 8, 8, 0, 128), code);
}

// One file offered to a Compile under the name x, and the two lines of text that must answer it.
// The test adds the line breaks, so refusal and advice hold none.
struct RefusalCase {
    // Shown when a case fails, but also read by the test: a name with TGA in it swaps the bytes
    // for texels with a footer. The case without a footer says Targa and so keeps its own header.
    const char* what;
    std::string fields;  // after "a.igb "
    std::string bytes;   // the image, before 4096 bytes of texels
    std::string refusal;
    std::string advice;
};

// An 8 x 8 DXT1 texture takes 32 bytes and a four-byte format 256, so from offset 16 these lines
// fit the 5000-byte IGB file and its length cannot be what is refused.
const std::string kDxt1 = "dxt1 8 8 16 .";
const std::string kRagb = "ragb 8 8 16 .";
const std::string kBgra = "bgra 8 8 16 .";
const std::string kBgr = "bgr 8 8 16 .";
const std::string kBgrAdvice = "Save it as a 24-bit BMP (B8 G8 R8)";
const std::string kDxt5Chain = "dxt5 8 8 16 4 4 200 2 2 300 .";
// Advice follows the keyword of the cfg line, not the type of the file found: a JPEG gets this on
// a dxt1 line and kBmpAdvice on a ragb line.
const std::string kDxt1Advice = "Save it as DXT1 (BC1)";
const std::string kDxt5Advice = "Save it as DXT5 (BC3)";
const std::string kBmpAdvice = "Save it as a 32-bit BMP with an alpha channel (A8 R8 G8 B8)";
// The eight-byte PNG signature alone; the texels appended to it form no valid chunk.
const std::string kPng("\x89PNG\r\n\x1A\n", 8);

std::string other(const std::string& name, const std::string& keyword) {
    return "x is a " + name + " file, but Texmonger.cfg lists a.igb as " + keyword;
}

// Built from the strings above, which must stay above it: globals of one file are initialised in
// the order they are written, and a string copied before its turn is not yet constructed. Bytes
// that hold a NUL are given with their length, or the literal would end at the first one and the
// TIFF mark shrink from 4 bytes to 3. A with() call sets a header field by its byte offset: 2 at
// offset 28 declares 2 mipmap levels, against the 3 of kDxt5Chain.
const std::vector<RefusalCase> kCases = {
    // A PNG is compiled: one that is only its signature is damaged.
    {"PNG", kDxt1, kPng, "x is a damaged PNG file", "Save it again from your image editor"},
    {"PNG on a ragb line", kRagb, kPng, "x is a damaged PNG file",
     "Save it again from your image editor"},
    {"JPEG", kDxt1, "\xFF\xD8\xFF\xE0", other("JPEG", "dxt1"), kDxt1Advice},
    {"JPEG on a ragb line", kRagb, "\xFF\xD8\xFF\xE0", other("JPEG", "ragb"), kBmpAdvice},
    {"GIF", kDxt1, "GIF89a", other("GIF", "dxt1"), kDxt1Advice},
    {"TIFF", kRagb, std::string("II*\0", 4), other("TIFF", "ragb"), kBmpAdvice},
    {"WebP", kDxt1, std::string("RIFF\0\0\0\0WEBP", 12), other("WebP", "dxt1"), kDxt1Advice},
    {"PSD", kDxt1, "8BPS", other("PSD", "dxt1"), kDxt1Advice},
    {"KTX", kDxt1, "\xABKTX 11\xBB\r\n\x1A\n", other("KTX", "dxt1"), kDxt1Advice},
    {"TGA, known by its footer", kRagb, std::string(18, '\0'), other("TGA", "ragb"), kBmpAdvice},
    {"Targa as ImageMagick writes it, with no footer", kRagb,
     std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x08", 18), other("TGA", "ragb"),
     kBmpAdvice},
    {"an IGB file", kDxt1, std::string("\x10\0\0\0IGB", 7), "x is not a DDS, BMP or PNG file",
     kDxt1Advice},
    {"a headerless file", kRagb, "random", "x is not a DDS, BMP or PNG file", kBmpAdvice},
    {"an OS/2 BMP", kRagb, bmp(12, 26, 8, 8, 24, 0, {}, 26),
     "x is not a 32-bit BMP file with alpha", kBmpAdvice},
    {"an OS/2 2.x BMP", kRagb, bmp(64, 78, 8, 8, 24, 0, {}, 78),
     "x is not a 32-bit BMP file with alpha", kBmpAdvice},
    {"an OS/2 BMP on a dxt1 line", kDxt1, bmp(12, 26, 8, 8, 24, 0, {}, 26),
     "x is a BMP file, but Texmonger.cfg lists a.igb as dxt1", kDxt1Advice},
    {"a BMP of an unknown header size", kRagb, bmp(80, 94, 8, 8, 32, 0, {}, 94),
     "x has a damaged header", "Save it again from your image editor"},
    {"a DDS of an unknown header size", kDxt1, with(dds(0x4, "DXT1", 8, 8, 0, 128), 4, 0x7C000000),
     "x has a damaged header", "Save it again from your image editor"},
    {"a DX10 file with header size 0", kDxt1, with(dds(0x4, "DX10", 8, 8, 71), 4, 0),
     "x has a damaged header", "Save it again from your image editor"},
    {"a cube map", kDxt1, with(dds(0x4, "DXT1", 8, 8, 0, 128), 112, 0xFE00), "x holds a cube map",
     kDxt1Advice},
    {"a volume texture", kDxt1, with(dds(0x4, "DXT1", 8, 8, 0, 128), 112, 0x200000),
     "x holds a volume texture", kDxt1Advice},
    {"a DX10 texture array", kDxt1, with(dds(0x4, "DX10", 8, 8, 71), 140, 6),
     "x holds a texture array of 6", kDxt1Advice},
    {"fewer mipmaps than the line lists", kDxt5Chain,
     with(with(dds(0x4, "DXT5", 8, 8, 0, 128), 8, 0x21007), 28, 2),
     "x holds 2 mipmap levels, but Texmonger.cfg lists 3 for a.igb", "Save it with mipmaps"},
    {"one mipmap level declared", kDxt5Chain,
     with(with(dds(0x4, "DXT5", 8, 8, 0, 128), 8, 0x21007), 28, 1),
     "x holds 1 mipmap level, but Texmonger.cfg lists 3 for a.igb", "Save it with mipmaps"},
    {"GIMP's YCoCg", "dxt5 8 8 16 .", gimp_marked("YCG1"),
     "x is a DDS file of type DXT5 (YCoCg), but Texmonger.cfg lists a.igb as dxt5", kDxt5Advice},
    {"GIMP's YCoCg scaled", "dxt5 8 8 16 .", gimp_marked("YCG2"),
     "x is a DDS file of type DXT5 (YCoCg scaled), but Texmonger.cfg lists a.igb as dxt5",
     kDxt5Advice},
    {"GIMP's alpha exponent", "dxt5 8 8 16 .", gimp_marked("AEXP"),
     "x is a DDS file of type DXT5 (alpha exponent), but Texmonger.cfg lists a.igb as dxt5",
     kDxt5Advice},
    {"a normal map", "dxt5 8 8 16 .", with(dds(0x4, "DXT5", 8, 8, 0, 128), 80, 0x80000004u),
     "x is a DDS file of type DXT5 (normal map), but Texmonger.cfg lists a.igb as dxt5",
     kDxt5Advice},
    {"a BI_RGB BMP without alpha", kRagb, test_images::bmp_header(8, 8),
     "x is not a 32-bit BMP file with alpha", kBmpAdvice},
    {"a BI_RGB BMP without alpha on a bgra line", kBgra, test_images::bmp_header(8, 8),
     "x is not a 32-bit BMP file with alpha", kBmpAdvice},
    {"a 24-bit BMP on a ragb line", kRagb, bmp(40, 54, 8, 8, 24, 0, {}, 54),
     "x is not a 32-bit BMP file with alpha", kBmpAdvice},
    {"a 24-bit BMP on a bgra line", kBgra, bmp(40, 54, 8, 8, 24, 0, {}, 54),
     "x is not a 32-bit BMP file with alpha", kBmpAdvice},
    {"a DDS on a bgra line", kBgra, dds(0x4, "DXT1", 8, 8, 0, 128),
     "x is a DDS file, but Texmonger.cfg lists a.igb as bgra", kBmpAdvice},
    {"a 32-bit BMP on a bgr line", kBgr, test_images::bmp_header(8, 8),
     "x is not a 24-bit BMP file", kBgrAdvice},
    {"a 32-bit BMP with masks on a bgr line", kBgr,
     bmp(124, 138, 8, 8, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, 138),
     "x is not a 24-bit BMP file", kBgrAdvice},
    {"a 16-bit BMP on a bgr line", kBgr, bmp(40, 54, 8, 8, 16, 0, {}, 54),
     "x is not a 24-bit BMP file", kBgrAdvice},
    {"an OS/2 BMP on a bgr line", kBgr, bmp(12, 26, 8, 8, 24, 0, {}, 26),
     "x is not a 24-bit BMP file", kBgrAdvice},
    {"a DDS on a bgr line", kBgr, dds(0x4, "DXT1", 8, 8, 0, 128),
     "x is a DDS file, but Texmonger.cfg lists a.igb as bgr", kBgrAdvice},
    {"a JPEG on a bgr line", kBgr, "\xFF\xD8\xFF\xE0", other("JPEG", "bgr"), kBgrAdvice},
    {"a 24-bit BMP of another size", kBgr, bmp(40, 54, 8, 4, 24, 0, {}, 54),
     "x holds a 8 x 4 picture, but Texmonger.cfg lists 8 x 8 for a.igb", "Save it at 8 x 8"},
    {"a 24-bit BMP stored top to bottom", kBgr, bmp(40, 54, 8, -8, 24, 0, {}, 54),
     "x stores its rows top to bottom",
     "Save it with rows bottom to top, as BMP files usually are"},
};

class Refusals : public ToolTest {};

// Each case rewrites the cfg line and the IGB file, then runs a Compile that must print the case's
// two lines and change nothing in the folder. EXPECT lets the remaining cases run after a failure.
TEST_F(Refusals, OnlyRealDdsAndBmpFilesGetIn) {
    const std::string igb = pattern_bytes(5000, 1);
    for (const RefusalCase& c : kCases) {
        SCOPED_TRACE(c.what);
        write("Texmonger.cfg", "a.igb " + c.fields + "\n");
        write("a.igb", igb);
        // Texels whose fourth bytes are all 0, as an X8R8G8B8 file has them.
        std::string texels = pattern_bytes(4096, 2);
        // With every alpha byte 0, a 32-bit BMP that declares no alpha mask has no alpha to show
        // and is refused. The pattern's own bytes could pass for alpha.
        for (std::size_t i = 3; i < texels.size(); i += 4) texels[i] = '\0';
        std::string bytes = c.bytes + texels;
        if (std::string(c.what).find("TGA") != std::string::npos) {
            // A TGA file has no signature at its start. This footer is its last 18 bytes, the
            // closing NUL included, so it goes behind the texels, and c.bytes is left out.
            bytes = texels + std::string("TRUEVISION-XFILE.\0", 18);
        }
        // No extension, so the type in the message can come from the content alone.
        write("x", bytes);
        const auto before = snapshot();
        EXPECT_EQ(texmonger({"a.igb", "x"}).out, "\n" + c.refusal + "\n" + c.advice + "\n");
        EXPECT_EQ(snapshot(), before);
    }
}

// The same BMP with one texel's alpha set is compiled: the check reads every texel.
TEST_F(Refusals, ABiRgbBmpWithOneAlphaByteIsTaken) {
    write("Texmonger.cfg", "a.igb ragb 8 8 16 .\n");
    write("a.igb", pattern_bytes(5000, 1));
    std::string texels(256, '\0');
    // 8 x 8 texels of 4 bytes make 256, so byte 255 is the alpha of the last texel stored; a check
    // that stopped earlier would see only zeros and refuse the file.
    texels[255] = '\x01';
    write("x.bmp", test_images::bmp_header(8, 8) + texels);
    EXPECT_EQ(texmonger({"a.igb", "x.bmp"}).out, compiled("a.igb", "x.bmp"));
}

TEST_F(Refusals, ATemplateThatIsNotAnImageIsRefusedWithTheTemplatesAdvice) {
    write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
    write("a.igb", pattern_bytes(5000, 1));
    // The 128 bytes of t are as long as a DDS header, so their content and not their length gets
    // them refused.
    for (const std::string& templ : {kPng + "rest", std::string(128, 't')}) {
        write("88dxt1.dds", templ);
        const auto before = snapshot();
        // The first byte tells the two apart, as the PNG signature starts with 0x89. The message
        // lists no PNG, though an image may be one: a template is DDS or BMP.
        const std::string what = templ[0] == 't' ? "88dxt1.dds is not a DDS or BMP file"
                                                 : "88dxt1.dds is a PNG file, but Texmonger.cfg "
                                                   "lists a.igb as dxt1";
        EXPECT_EQ(texmonger({"-xdds", "a.igb", "a.dds"}).out,
                  "\n" + what + "\ntexmonger-templates --force writes a template that matches\n");
        EXPECT_EQ(snapshot(), before);
    }
}

// A read-only IGB file opens for reading, so the fault is the write it refuses.
TEST_F(Refusals, AReadOnlyIgbIsACouldNotWrite) {
    if (windows_runner()) GTEST_SKIP() << "POSIX permissions";
    write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
    write("a.igb", pattern_bytes(5000, 1));
    // Header plus 32 bytes is a complete 8 x 8 DXT1 image, so the image gives no cause for a
    // refusal.
    write("x.dds", test_images::dds_header("DXT1", 8, 8) + pattern_bytes(32, 2));
    ASSERT_EQ(chmod(path("a.igb").c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    const auto before = snapshot();
    // Root may write a 0444 file, so the tool has to run without those rights for the mode to
    // count.
    EXPECT_EQ(unprivileged({"a.igb", "x.dds"}).out, "\nCould not write a.igb\nPermission denied\n");
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace e2e
