/*
 * Runs read_image_header and check_image_header over small files built in memory. The builders dds
 * and bmp make a well-formed file from a few arguments, and with and gimp_marked then alter single
 * fields, so that a case differs from a good file in just what it tests. The cases are rows of
 * tables, and SCOPED_TRACE names the row that failed. The last test feeds the header it has read
 * straight into the check, so it covers the two together.
 */
#include "formats/image_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/image_check.h"
#include "tests/image_bytes.h"

namespace {

using test_images::bmp;
using test_images::dds;
using test_images::gimp_marked;
using test_images::with;

// Masks in the order the file stores them: red, green, blue, alpha. Red is 0x00FF0000, the third
// byte of a little-endian texel, so the bytes in the file run blue, green, red, alpha.
const std::vector<std::uint32_t> kBgra = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
// The same colours with no alpha bits, for BMP files whose bit fields stop after three masks.
const std::vector<std::uint32_t> kBgrNoAlpha = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};

// One file and what reading it must give. For a damaged file, or one that is no image, only `type`
// and `damaged` are compared, so the values after them are mere fillers there.
struct HeaderCase {
    const char* what;
    std::string bytes;
    ImageFileType type;
    bool damaged;
    std::uint64_t data_start;
    std::string kind;       // DDS
    bool bgra = false;      // BMP
    bool top_down = false;  // BMP
};

// In the rows that are read in full, DDS files are 64 × 32 and BMP files 8 × 4, which the test
// below takes for granted; a new row must keep to that. Pixel flag 0x4 marks a FourCC and 0x20 a
// palette. BMP data starts follow from the sizes: 14 + 40 = 54, with three masks 66, with four 70,
// and 14 + 124 = 138. Rows one byte short of such a limit, such as 137 for 138, pin the
// comparisons; a start of 54 is right for BI_RGB but damaged with bit fields, whose masks end
// later.
const std::vector<HeaderCase> kCases = {
    {"DXT1", dds(0x4, "DXT1"), ImageFileType::Dds, false, 128, "DXT1"},
    {"DXT3", dds(0x4, "DXT3"), ImageFileType::Dds, false, 128, "DXT3"},
    {"DXT5", dds(0x4, "DXT5"), ImageFileType::Dds, false, 128, "DXT5"},
    {"DXT2", dds(0x4, "DXT2"), ImageFileType::Dds, false, 128, "DXT2"},
    {"printable FourCC", dds(0x4, "ATI2"), ImageFileType::Dds, false, 128, "ATI2"},
    {"other FourCC", dds(0x4, "\x71\0\0\x80"), ImageFileType::Dds, false, 128, "FourCC 0x80000071"},
    {"palettized", dds(0x20, "DXT1"), ImageFileType::Dds, false, 128, "palettized"},
    {"uncompressed, FourCC without its flag", dds(0x41, "DX10"), ImageFileType::Dds, false, 128,
     "uncompressed"},
    {"DX10 BC1 typeless", dds(0x4, "DX10", 64, 32, 70), ImageFileType::Dds, false, 148, "DXT1"},
    {"DX10 BC1 sRGB", dds(0x4, "DX10", 64, 32, 72), ImageFileType::Dds, false, 148, "DXT1"},
    {"DX10 BC2", dds(0x4, "DX10", 64, 32, 74), ImageFileType::Dds, false, 148, "DXT3"},
    {"DX10 BC3 sRGB", dds(0x4, "DX10", 64, 32, 78), ImageFileType::Dds, false, 148, "DXT5"},
    {"DX10 unknown", dds(0x4, "DX10", 64, 32, 98), ImageFileType::Dds, false, 148,
     "DXGI format 98"},
    {"DX10 BC4 next to BC3", dds(0x4, "DX10", 64, 32, 79), ImageFileType::Dds, false, 148,
     "DXGI format 79"},
    {"DDS shorter than 128", dds(0x4, "DXT1", 64, 32, 0, 127), ImageFileType::Dds, true, 0, ""},
    {"DX10 shorter than 148", dds(0x4, "DX10", 64, 32, 0, 147), ImageFileType::Dds, true, 0, ""},
    {"DDS with another header size",
     [] {
         // Byte 4 is the low byte of the header size, just after "DDS ", so this makes it 123 in
         // place of 124.
         std::string b = dds(0x4, "DXT1");
         b[4] = 123;
         return b;
     }(),
     ImageFileType::Dds, true, 0, ""},
    {"DX10 with header size 0",
     [] {
         // The size is tested before the FourCC is read, so a DX10 file with a DXGI format that a
         // line could take is refused all the same.
         std::string b = dds(0x4, "DX10", 64, 32, 71);
         b[4] = 0;
         return b;
     }(),
     ImageFileType::Dds, true, 0, ""},
    {"DX10 of no known dimension", dds(0x4, "DX10", 64, 32, 71, 131), ImageFileType::Dds, true, 0,
     ""},
    {"BMP 40, BI_RGB", bmp(), ImageFileType::Bmp, false, 54, "", true},
    {"BMP 40, bit fields after it", bmp(40, 66, 8, 4, 32, 3, kBgrNoAlpha), ImageFileType::Bmp,
     false, 66, ""},
    {"BMP 40, alpha bit fields after it", bmp(40, 70, 8, 4, 32, 6, kBgra), ImageFileType::Bmp,
     false, 70, "", true},
    {"BMP 52, no alpha mask", bmp(52, 66, 8, 4, 32, 3, kBgra), ImageFileType::Bmp, false, 66, ""},
    {"BMP 56", bmp(56, 70, 8, 4, 32, 3, kBgra), ImageFileType::Bmp, false, 70, "", true},
    {"BMP 108", bmp(108, 122, 8, 4, 32, 3, kBgra), ImageFileType::Bmp, false, 122, "", true},
    {"BMP 124", bmp(124, 138, 8, 4, 32, 3, kBgra), ImageFileType::Bmp, false, 138, "", true},
    {"BMP 124, other masks", bmp(124, 138, 8, 4, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}),
     ImageFileType::Bmp, false, 138, ""},
    {"BMP 124, 24 bits", bmp(124, 138, 8, 4, 24, 0), ImageFileType::Bmp, false, 138, ""},
    {"BMP 124, RLE", bmp(124, 138, 8, 4, 32, 1), ImageFileType::Bmp, false, 138, ""},
    {"BMP, negative height", bmp(124, 138, 8, -4, 32, 3, kBgra), ImageFileType::Bmp, false, 138, "",
     true, true},
    {"BMP, width 0", bmp(40, 54, 0, 4), ImageFileType::Bmp, true, 0, ""},
    {"BMP, negative width", bmp(40, 54, -8, 4), ImageFileType::Bmp, true, 0, ""},
    {"BMP, texels inside the header", bmp(124, 137, 8, 4, 32, 3, kBgra), ImageFileType::Bmp, true,
     0, ""},
    {"BMP 40, texels inside the masks", bmp(40, 54, 8, 4, 32, 3, kBgra), ImageFileType::Bmp, true,
     0, ""},
    {"BMP, file ends inside the header", bmp(124, 138, 8, 4, 32, 0, {}, 137), ImageFileType::Bmp,
     true, 0, ""},
    {"BMP with another header size", bmp(78, 92), ImageFileType::Bmp, true, 0, ""},
    {"BMP too short to tell", std::string("BM\0\0", 4), ImageFileType::Bmp, true, 0, ""},
    {"random bytes", std::string(148, 'x'), ImageFileType::NotImage, false, 0, ""},
};

TEST(ReadImageHeader, TellsTypeKindAndDataStart) {
    for (const HeaderCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
        // Hands over at most the probe's 148 bytes but the file's full length, which the reader
        // needs as a separate number. With no tail given, a TGA trailer cannot be found here.
        const ImageHeader header = read_image_header(
            data, std::min(c.bytes.size(), kImageHeaderProbeBytes), c.bytes.size());
        EXPECT_EQ(header.type, c.type);
        EXPECT_EQ(header.damaged, c.damaged);
        // A damaged header's other fields have no meaning, and a file that is no image has none to
        // compare.
        if (c.type == ImageFileType::NotImage || c.damaged) continue;
        EXPECT_EQ(header.data_start, c.data_start);
        EXPECT_EQ(header.kind_text, c.kind);
        EXPECT_EQ(header.bgra_with_alpha, c.bgra);
        EXPECT_EQ(header.top_down, c.top_down);
        EXPECT_EQ(header.width, c.type == ImageFileType::Dds ? 64u : 8u);
        // Holds for the row with height -4 too: the reader gives the number of rows without its
        // sign and tells their direction in top_down.
        EXPECT_EQ(header.height, c.type == ImageFileType::Dds ? 32u : 4u);
    }
}

// Sets the flag that says a mipmap count is present, at byte 8, and the count itself at byte 28.
// Both are needed, since check_image_header ignores a count whose flag is not set.
std::string mipmaps(const std::string& bytes, std::uint32_t count) {
    return with(with(bytes, 8, 0x20000), 28, count);
}

// These files all carry a plain DXT5 FourCC, so only the extra mark can change the name. An
// unknown GIMP code, "ABCD", must leave it "DXT5". The value 0x80000004 keeps the FourCC flag 0x4
// beside the normal map bit; without it the file would read as uncompressed. The last row has both
// marks and shows that the second is added after the first.
TEST(ReadImageHeader, NamesEncodingsThatNoLineTakes) {
    const std::pair<std::string, std::string> cases[] = {
        {gimp_marked(dds(0x4, "DXT5"), "YCG1"), "DXT5 (YCoCg)"},
        {gimp_marked(dds(0x4, "DXT5"), "YCG2"), "DXT5 (YCoCg scaled)"},
        {gimp_marked(dds(0x4, "DXT5"), "AEXP"), "DXT5 (alpha exponent)"},
        {gimp_marked(dds(0x4, "DXT5"), "ABCD"), "DXT5"},
        {with(dds(0x4, "DXT5"), 80, 0x80000004u), "DXT5 (normal map)"},
        {with(gimp_marked(dds(0x4, "DXT5"), "YCG1"), 80, 0x80000004u), "DXT5 (YCoCg) (normal map)"},
    };
    for (const auto& [bytes, kind] : cases) {
        SCOPED_TRACE(kind);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        EXPECT_EQ(read_image_header(data, bytes.size(), bytes.size()).kind_text, kind);
    }
}

// A TGA file's 18-byte header, as ImageMagick writes one, with no trailer.
std::string tga(unsigned char map, unsigned char type, unsigned char depth, unsigned width,
                unsigned height) {
    // Bytes not set below stay 0. Width and height are two bytes each, low byte first: 300 is
    // stored as 0x2C, 0x01. A side above 65535 would lose its upper bits.
    std::string header(18, '\0');
    header[1] = static_cast<char>(map);
    header[2] = static_cast<char>(type);
    header[12] = static_cast<char>(width & 0xFF);
    header[13] = static_cast<char>(width >> 8);
    header[14] = static_cast<char>(height & 0xFF);
    header[15] = static_cast<char>(height >> 8);
    header[16] = static_cast<char>(depth);
    return header;
}

TEST(ReadImageHeader, NamesOtherImageFormats) {
    // At 200 bytes it makes each file below longer than the 148 bytes that the loop passes as the
    // count, whatever the file's actual length; a shorter body could make the reader run past the
    // end.
    const std::string body(200, 'b');
    // 256 bytes, just enough for 8 × 8 texels of 32 bits and also for 16 × 16 of 8 bits, while
    // `body` with its 200 is too short for either.
    const std::string texels(std::size_t{8} * 8 * 4, 't');
    // An empty name means that the file must not be recognised. Strings with zero bytes inside
    // give their length, since a plain literal would be cut at the first zero; the TGA trailer
    // needs this for its closing zero, the 18th byte, and the row that ends in "x" shows that this
    // byte counts.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\x89PNG\r\n\x1A\n", 8) + body, "PNG"},
        {"\xFF\xD8\xFF" + body, "JPEG"},
        {"GIF87a" + body, "GIF"},
        {"GIF89a" + body, "GIF"},
        {std::string("II*\0", 4) + body, "TIFF"},
        {std::string("MM\0*", 4) + body, "TIFF"},
        {std::string("RIFF\x10\0\0\0WEBP", 12) + body, "WebP"},
        {std::string("RIFF\x10\0\0\0WAVE", 12) + body, ""},
        {"8BPS" + body, "PSD"},
        {"\xABKTX 11\xBB" + body, "KTX"},
        {"\xABKTX 20\xBB" + body, "KTX"},
        {body + std::string("TRUEVISION-XFILE.\0", 18), "TGA"},
        {body + "TRUEVISION-XFILE.x", ""},
        // No trailer: a header whose fields agree, and a file that holds its texels.
        {tga(0, 2, 32, 8, 8) + texels, "TGA"},
        {tga(0, 3, 8, 16, 16) + texels, "TGA"},
        {tga(0, 10, 24, 300, 200) + body, "TGA"},  // run-length encoded: any length
        {tga(0, 2, 32, 8, 8) + body, ""},          // too short for its texels
        {tga(0, 4, 32, 8, 8) + texels, ""},
        {tga(2, 2, 32, 8, 8) + texels, ""},
        {tga(0, 2, 12, 8, 8) + texels, ""},
        {tga(0, 2, 32, 0, 8) + texels, ""},
        {body, ""},
    };
    for (const auto& [bytes, name] : cases) {
        SCOPED_TRACE(name);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        // The tail is the file's last 18 bytes, exactly the length of the TGA signature with its
        // closing zero.
        const ImageHeader header = read_image_header(data, kImageHeaderProbeBytes, bytes.size(),
                                                     data + bytes.size() - 18, 18);
        EXPECT_EQ(header.type, name.empty() ? ImageFileType::NotImage : ImageFileType::Other);
        EXPECT_EQ(header.other_format, name);
    }
}

struct CheckCase {
    const char* what;
    std::string bytes;
    // Three values leave `levels` at its default of 1, which no declared count can fall short of,
    // as the reader raises 0 to 1.
    ImageExpectation expected;
    // Empty when the line takes the file.
    std::optional<ImageMismatch> mismatch;
};

// Rows named "x before y" carry two faults and expect the one that is checked first, so they fail
// if the checks change places. The damaged BMP for a dxt1 line, for example, would otherwise be
// reported as BmpForDdsLine.
TEST(CheckImageHeader, TakesTheFirstFaultInOrder) {
    using F = TextureFormat;
    // The offsets given to `with` pick one field each: 112 is caps2, where 0x200 means a cube map
    // and 0x200000 a volume; in the DX10 extension 132 is the dimension (2 for 1D, 4 for 3D), 136
    // the misc flags and 140 the array size. In "no count declared" a count of 1 is written at
    // byte 28 without its flag, and a line that reaches 9 levels still takes the file. The OS/2
    // rows for ragb and bgr expect the answer about bits, not WrongSize, although such a header
    // comes back with both sides 0.
    const CheckCase cases[] = {
        {"DXT1 for dxt1", dds(0x4, "DXT1"), {F::Dxt1, 64, 32}, std::nullopt},
        {"palettized for ps2", dds(0x20, "\0\0\0\0"), {F::Ps2, 64, 32}, std::nullopt},
        {"DXT5 for dxt1", dds(0x4, "DXT5"), {F::Dxt1, 64, 32}, ImageMismatch::WrongDdsKind},
        {"DXT2 for dxt3", dds(0x4, "DXT2"), {F::Dxt3, 64, 32}, ImageMismatch::WrongDdsKind},
        {"kind before size", dds(0x4, "DXT5"), {F::Dxt1, 8, 8}, ImageMismatch::WrongDdsKind},
        {"sides swapped", dds(0x4, "DXT5"), {F::Dxt5, 32, 64}, ImageMismatch::WrongSize},
        {"BMP for dxt5", bmp(), {F::Dxt5, 8, 4}, ImageMismatch::BmpForDdsLine},
        {"DDS for ragb", dds(0x4, "DXT1"), {F::Ragb, 64, 32}, ImageMismatch::DdsForBmpLine},
        {"damaged before type", bmp(40, 54, 0, 4), {F::Dxt1, 8, 4}, ImageMismatch::DamagedHeader},
        {"BMP for ragb", bmp(), {F::Ragb, 8, 4}, std::nullopt},
        {"size before bits", bmp(124, 138, 8, 4, 24, 0), {F::Ragb, 8, 8}, ImageMismatch::WrongSize},
        {"bits", bmp(124, 138, 8, 4, 24, 0), {F::Ragb, 8, 4}, ImageMismatch::NotBgraWithAlpha},
        {"size before row order",
         bmp(124, 138, 8, -4, 32, 3, kBgra),
         {F::Ragb, 4, 4},
         ImageMismatch::WrongSize},
        {"row order",
         bmp(124, 138, 8, -4, 32, 3, kBgra),
         {F::Ragb, 8, 4},
         ImageMismatch::TopDownRows},
        {"not an image", std::string(200, 'r'), {F::Ragb, 8, 4}, ImageMismatch::NotAnImage},
        {"another format",
         "GIF89a" + std::string(200, 'r'),
         {F::Dxt1, 8, 4},
         ImageMismatch::OtherFormat},
        {"OS/2 BMP for ragb",
         bmp(12, 26, 8, 4, 24),
         {F::Ragb, 8, 4},
         ImageMismatch::NotBgraWithAlpha},
        {"OS/2 BMP for dxt1", bmp(64, 78, 8, 4, 24), {F::Dxt1, 8, 4}, ImageMismatch::BmpForDdsLine},
        {"kind before layout",
         with(dds(0x4, "DXT5"), 112, 0x200),
         {F::Dxt1, 64, 32},
         ImageMismatch::WrongDdsKind},
        {"cube map before size",
         with(dds(0x4, "DXT1"), 112, 0x200),
         {F::Dxt1, 8, 8},
         ImageMismatch::CubeMap},
        {"volume",
         with(dds(0x4, "DXT1"), 112, 0x200000),
         {F::Dxt1, 64, 32},
         ImageMismatch::VolumeTexture},
        {"DX10 array",
         with(dds(0x4, "DX10", 64, 32, 71), 140, 6),
         {F::Dxt1, 64, 32},
         ImageMismatch::TextureArray},
        {"DX10 cube",
         with(dds(0x4, "DX10", 64, 32, 71), 136, 0x4),
         {F::Dxt1, 64, 32},
         ImageMismatch::CubeMap},
        {"DX10 volume",
         with(dds(0x4, "DX10", 64, 32, 71), 132, 4),
         {F::Dxt1, 64, 32},
         ImageMismatch::VolumeTexture},
        {"DX10 1D",
         with(dds(0x4, "DX10", 64, 32, 71), 132, 2),
         {F::Dxt1, 64, 32},
         ImageMismatch::OneDimensional},
        {"fewer mipmaps",
         mipmaps(dds(0x4, "DXT1"), 2),
         {F::Dxt1, 64, 32, 3},
         ImageMismatch::FewerMipmaps},
        {"size before mipmaps",
         mipmaps(dds(0x4, "DXT1"), 2),
         {F::Dxt1, 32, 32, 3},
         ImageMismatch::WrongSize},
        {"enough mipmaps", mipmaps(dds(0x4, "DXT1"), 3), {F::Dxt1, 64, 32, 3}, std::nullopt},
        {"a count of 0 is 1",
         mipmaps(dds(0x4, "DXT1"), 0),
         {F::Dxt1, 64, 32, 2},
         ImageMismatch::FewerMipmaps},
        {"no count declared", with(dds(0x4, "DXT1"), 28, 1), {F::Dxt1, 64, 32, 9}, std::nullopt},
        {"BMP for bgra", bmp(), {F::Bgra, 8, 4}, std::nullopt},
        {"24 bits for bgra",
         bmp(40, 54, 8, 4, 24),
         {F::Bgra, 8, 4},
         ImageMismatch::NotBgraWithAlpha},
        {"24 bits for bgr", bmp(40, 54, 8, 4, 24), {F::Bgr, 8, 4}, std::nullopt},
        {"24 bits, 124 bytes, for bgr", bmp(124, 138, 8, 4, 24), {F::Bgr, 8, 4}, std::nullopt},
        {"32 bits for bgr", bmp(), {F::Bgr, 8, 4}, ImageMismatch::NotBgr24},
        {"24 bits of bit fields for bgr",
         bmp(40, 66, 8, 4, 24, 3, kBgrNoAlpha),
         {F::Bgr, 8, 4},
         ImageMismatch::NotBgr24},
        {"size before bits for bgr", bmp(), {F::Bgr, 8, 8}, ImageMismatch::WrongSize},
        {"OS/2 BMP for bgr", bmp(12, 26, 8, 4, 24), {F::Bgr, 8, 4}, ImageMismatch::NotBgr24},
        {"DDS for bgr", dds(0x4, "DXT1"), {F::Bgr, 64, 32}, ImageMismatch::DdsForBmpLine},
        {"row order for bgr", bmp(40, 54, 8, -4, 24), {F::Bgr, 8, 4}, ImageMismatch::TopDownRows},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
        // The header is read from bytes, not filled in by hand, so a row also fails when the
        // reader sets a field that the check does not expect.
        const ImageHeader header = read_image_header(
            data, std::min(c.bytes.size(), kImageHeaderProbeBytes), c.bytes.size());
        // Two optionals are compared, so a row that expects none fails on any reason, and one that
        // expects a reason fails if the file is accepted.
        EXPECT_EQ(check_image_header(header, c.expected), c.mismatch);
    }
}

}  // namespace
