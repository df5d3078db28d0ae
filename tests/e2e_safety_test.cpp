// A failed transfer says what was wrong, prints no report, and loses nothing: the IGB file
// keeps every byte, an existing image keeps its content, and no stray file is left.
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

struct FailureCase {
    std::string cfg;
    std::vector<std::pair<std::string, std::string>> files;  // besides a.igb and a.dds
    std::vector<std::string> arguments;
    std::string message;  // after its empty line
    std::uint64_t file_size_limit = 0;
    // Names made after the files: a symbolic link (name, target), and a hard link.
    std::pair<std::string, std::string> symlink = {};
    std::pair<std::string, std::string> hard_link = {};
};

const std::vector<std::string> kDecompile = {"-xdds", "a.igb", "a.dds"};
const std::vector<std::string> kDecompileBmp = {"-xdds", "a.igb", "a.bmp"};

std::string mipmap_hint() {
    return "The DDS file has fewer mipmap levels than Texmonger.cfg lists for a.igb; "
           "save it with mipmaps\n";
}

using test_images::bmp;
using test_images::dds;

const std::vector<std::uint32_t> kBgra = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
const std::string kNoFourCC("\0\0\0\0", 4);
const std::string kBmpAdvice = "Save it as a 32-bit BMP with an alpha channel (A8 R8 G8 B8)\n";
const std::string kTemplateAdvice = "texmonger-templates --force writes a template that matches\n";

// `count` bytes of `fill` behind the header that the line's fields call for.
std::string real(const std::string& fields, std::size_t count, char fill) {
    return test_images::headed(test_images::header_for_line(fields), std::string(count, fill));
}

std::string missing_template(const std::string& name) {
    return "Could not open " + name + "\n" + no_such_file() + name +
           " is the template for a.igb's line; texmonger-templates writes it\n";
}

// Missing files.
const std::vector<FailureCase> kMissingFiles = {
    {"a.igb dxt1 8 8 16 .", {}, kDecompile, missing_template("88dxt1.dds")},
    {"a.igb ps2 8 8 0 2000 .", {}, kDecompile, missing_template("88.dds")},
    {"a.igb ragb 8 8 0 .", {}, kDecompileBmp, missing_template("88.bmp")},
    {"b.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "b.igb", "a.dds"},
     "Could not open b.igb\n" + no_such_file()},
    {"a.igb dxt1 8 8 16 .",
     {},
     {"a.igb", "missing.dds"},
     "Could not open missing.dds\n" + no_such_file()},
    // A Compile patches an IGB file that is there; it is held before the image is opened.
    {"b.igb dxt1 8 8 16 .",
     {},
     {"b.igb", "missing.dds"},
     "Could not open b.igb\n" + no_such_file()},
    {"b.igb dxt1 8 8 16 .",
     {{"s.dds", real("dxt1 8 8 16 .", 160, 's')}},
     {"b.igb", "s.dds"},
     "Could not open b.igb\n" + no_such_file()},
};

// The IGB file ends before a block of the line: its offsets are wrong.
std::string igb_short(std::uint64_t held, std::uint64_t needed) {
    return "a.igb holds " + std::to_string(held) + " bytes, but " + std::to_string(needed) +
           " are needed\nA texture lies inside its IGB file: check the line's offsets\n";
}

// Files too short for what is read from them, or, for the IGB file, written into.
const std::vector<FailureCase> kTooShort = {
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 100, 't')}},
     kDecompile,
     "88dxt1.dds has a damaged header\n" + kTemplateAdvice},
    {"a.igb ragb 8 8 0 .",
     {{"88.bmp", real("ragb 8 8 0 .", 53, 't')}},
     kDecompileBmp,
     "88.bmp has a damaged header\n" + kTemplateAdvice},
    {"a.igb dxt1 64 64 3000 .",
     {{"6464dxt1.dds", real("dxt1 64 64 3000 .", 128, 't')}},
     kDecompile,
     igb_short(4096, 5048)},
    {"a.igb ps2 8 8 3500 0 .",
     {{"88.dds", real("ps2 8 8 3500 0 .", 128, 't')}},
     kDecompile,
     igb_short(4096, 4524)},
    {"a.igb ps2 64 64 0 100 .",
     {{"6464.dds", real("ps2 64 64 0 100 .", 128, 't')}},
     kDecompile,
     igb_short(4096, 4196)},
    {"a.igb ragb 32 32 1 .",
     {{"3232.bmp", real("ragb 32 32 1 .", 54, 't')}},
     kDecompileBmp,
     igb_short(4096, 4097)},
    {"a.igb dxt1 8 8 4065 .",
     {{"88dxt1.dds", real("dxt1 8 8 4065 .", 128, 't')}},
     kDecompile,
     igb_short(4096, 4097)},
    {"a.igb ps2 8 8 3073 0 .",
     {{"88.dds", real("ps2 8 8 3073 0 .", 128, 't')}},
     kDecompile,
     igb_short(4096, 4097)},
    {"a.igb ragb 8 8 3841 .",
     {{"88.bmp", real("ragb 8 8 3841 .", 54, 't')}},
     kDecompileBmp,
     igb_short(4096, 4097)},
    {"a.igb ps2 8 8 0 16 .",
     {{"88.dds", real("ps2 8 8 0 16 .", 127, 't')}},
     kDecompile,
     "88.dds has a damaged header\n" + kTemplateAdvice},
    {"a.igb dxt1 8 8 16 .",
     {{"s.dds", real("dxt1 8 8 16 .", 159, 's')}},
     {"a.igb", "s.dds"},
     "s.dds holds 159 bytes, but 160 are needed\nSave it as DXT1 (BC1)\n"},
    {"a.igb ps2 8 8 0 2000 .",
     {{"s.dds", real("ps2 8 8 0 2000 .", 1215, 's')}},
     {"a.igb", "s.dds"},
     "s.dds holds 1215 bytes, but 1216 are needed\nSave it as an 8-bit palettized (indexed) DDS "
     "file\n"},
    {"a.igb ragb 8 8 0 .",
     {{"s.bmp", real("ragb 8 8 0 .", 309, 's')}},
     {"a.igb", "s.bmp"},
     "s.bmp holds 309 bytes, but 310 are needed\n" + kBmpAdvice},
    {"a.igb dxt1 16 16 0 8 8 200 4 4 300 .",
     {{"two.dds", real("dxt1 16 16 0 8 8 200 4 4 300 .", 288, 's')}},
     {"a.igb", "two.dds"},
     "two.dds holds 288 bytes, but 296 are needed\n" + mipmap_hint()},
    {"a.igb dxt1 16 16 0 8 8 200 .",
     {{"s.dds", real("dxt1 16 16 0 8 8 200 .", 200, 's')}},
     {"a.igb", "s.dds"},
     "s.dds holds 200 bytes, but 288 are needed\nSave it as DXT1 (BC1)\n"},
    // A Compile neither grows the IGB file nor writes the levels that do fit.
    {"a.igb dxt5 64 64 100000 .",
     {{"x.dds", real("dxt5 64 64 100000 .", 4096, 'x')}},
     {"a.igb", "x.dds"},
     igb_short(4096, 104096)},
    {"a.igb ps2 8 8 4000 0 .",
     {{"x.dds", real("ps2 8 8 4000 0 .", 1216, 'x')}},
     {"a.igb", "x.dds"},
     igb_short(4096, 5024)},
    {"a.igb ragb 8 8 4000 .",
     {{"x.bmp", real("ragb 8 8 4000 .", 310, 'x')}},
     {"a.igb", "x.bmp"},
     igb_short(4096, 4256)},
};

// Real headers that the line cannot take; the first failed check speaks.
const std::vector<FailureCase> kHeadersRefused = {
    {"a.igb dxt1 8 8 16 .",
     {{"x.dds", dds(0x40, kNoFourCC.c_str(), 8, 8, 0, 160)}},
     {"a.igb", "x.dds"},
     "x.dds is a DDS file of type uncompressed, but Texmonger.cfg lists a.igb as dxt1\n"
     "Save it as DXT1 (BC1)\n"},
    {"a.igb dxt1 8 8 16 .",
     {{"x.dds", dds(0x4, "DXT5", 8, 8, 0, 128)}},
     {"a.igb", "x.dds"},
     "x.dds is a DDS file of type DXT5, but Texmonger.cfg lists a.igb as dxt1\n"
     "Save it as DXT1 (BC1)\n"},
    {"a.igb DXT3 8 8 16 .",
     {{"x.dds", dds(0x4, "DXT2", 8, 8, 0, 192)}},
     {"a.igb", "x.dds"},
     "x.dds is a DDS file of type DXT2, but Texmonger.cfg lists a.igb as dxt3\n"
     "Save it as DXT3 (BC2)\n"},
    {"a.igb dxt5 8 8 16 .",
     {{"x.dds", dds(0x4, "DX10", 8, 8, 98, 300)}},
     {"a.igb", "x.dds"},
     "x.dds is a DDS file of type DXGI format 98, but Texmonger.cfg lists a.igb as dxt5\n"
     "Save it as DXT5 (BC3)\n"},
    {"a.igb dxt5 +8 8 16 .",
     {{"x.dds", dds(0x4, "DXT5", 16, 16, 0, 400)}},
     {"a.igb", "x.dds"},
     "x.dds holds a 16 x 16 picture, but Texmonger.cfg lists 8 x 8 for a.igb\nSave it at 8 x 8\n"},
    {"a.igb dxt5 16 8 0 .",
     {{"x.dds", dds(0x4, "DXT5", 8, 16, 0, 400)}},
     {"a.igb", "x.dds"},
     "x.dds holds a 8 x 16 picture, but Texmonger.cfg lists 16 x 8 for a.igb\n"
     "Save it at 16 x 8\n"},
    {"a.igb ps2 8 8 0 2000 .",
     {{"x.dds", bmp(40, 54, 8, 8, 32, 0, {}, 2000)}},
     {"a.igb", "x.dds"},
     "x.dds is a BMP file, but Texmonger.cfg lists a.igb as ps2\n"
     "Save it as an 8-bit palettized (indexed) DDS file\n"},
    {"a.igb ps2 8 8 0 2000 .",
     {{"x.dds", dds(0x4, "DXT1", 8, 8, 0, 2000)}},
     {"a.igb", "x.dds"},
     "x.dds is a DDS file of type DXT1, but Texmonger.cfg lists a.igb as ps2\n"
     "Save it as an 8-bit palettized (indexed) DDS file\n"},
    {"a.igb ragb 8 8 0 .",
     {{"x.bmp", dds(0x4, "DXT1", 8, 8, 0, 400)}},
     {"a.igb", "x.bmp"},
     "x.bmp is a DDS file, but Texmonger.cfg lists a.igb as ragb\n" + kBmpAdvice},
    {"a.igb ragb 8 8 0 .",
     {{"x.bmp", bmp(124, 138, 8, 8, 24, 0, {}, 400)}},
     {"a.igb", "x.bmp"},
     "x.bmp is not a 32-bit BMP file with alpha\n" + kBmpAdvice},
    {"a.igb ragb 8 8 0 .",
     {{"x.bmp", bmp(40, 66, 8, 8, 32, 3, kBgra, 400)}},
     {"a.igb", "x.bmp"},
     "x.bmp is not a 32-bit BMP file with alpha\n" + kBmpAdvice},
    {"a.igb ragb 8 8 0 .",
     {{"x.bmp", bmp(124, 138, 8, -8, 32, 3, kBgra, 400)}},
     {"a.igb", "x.bmp"},
     "x.bmp stores its rows top to bottom\n"
     "Save it with rows bottom to top, as BMP files usually are\n"},
    {"a.igb ragb 8 8 0 .",
     {{"x.bmp", bmp(124, 138, 4, -8, 32, 3, kBgra, 400)}},
     {"a.igb", "x.bmp"},
     "x.bmp holds a 4 x 8 picture, but Texmonger.cfg lists 8 x 8 for a.igb\nSave it at 8 x 8\n"},
    {"a.igb dxt1 8 8 16 .",
     {{"x.dds", dds(0x4, "DXT1", 8, 8, 0, 100)}},
     {"a.igb", "x.dds"},
     "x.dds has a damaged header\nSave it again from your image editor\n"},
    {"a.igb ragb 8 8 0 .",
     {{"x.bmp", bmp(124, 100, 8, 8, 32, 3, kBgra, 400)}},
     {"a.igb", "x.bmp"},
     "x.bmp has a damaged header\nSave it again from your image editor\n"},
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", dds(0x4, "DXT5", 8, 8, 0, 128)}},
     kDecompile,
     "88dxt1.dds is a DDS file of type DXT5, but Texmonger.cfg lists a.igb as dxt1\n" +
         kTemplateAdvice},
    {"a.igb dxt1 64 64 3000 .",
     {{"6464dxt1.dds", dds(0x4, "DXT5", 64, 64, 0, 128)}},
     kDecompile,
     "6464dxt1.dds is a DDS file of type DXT5, but Texmonger.cfg lists a.igb as dxt1\n" +
         kTemplateAdvice},
    {"a.igb ragb 8 8 0 .",
     {{"88.bmp", bmp(124, 138, 8, -8, 32, 3, kBgra, 138)}},
     kDecompileBmp,
     "88.bmp stores its rows top to bottom\n" + kTemplateAdvice},
    {"b.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", dds(0x4, "DXT5", 8, 8, 0, 128)}},
     {"-xdds", "b.igb", "a.dds"},
     "Could not open b.igb\n" + no_such_file()},
};

// Lengths count from where a real header says the data starts.
const std::vector<FailureCase> kLengthsFromTheHeader = {
    {"a.igb ragb 8 8 0 .",
     {{"88.bmp", bmp(108, 500, 8, 8, 32, 3, kBgra, 122)}},
     kDecompileBmp,
     "88.bmp holds 122 bytes, but 500 are needed\n" + kTemplateAdvice},
    {"a.igb ragb 8 8 0 .",
     {{"x.bmp", bmp(124, 138, 8, 8, 32, 3, kBgra, 393)}},
     {"a.igb", "x.bmp"},
     "x.bmp holds 393 bytes, but 394 are needed\n" + kBmpAdvice},
    {"a.igb dxt1 16 16 0 8 8 200 .",
     {{"x.dds", dds(0x4, "DX10", 16, 16, 71, 276)}},
     {"a.igb", "x.dds"},
     "x.dds holds 276 bytes, but 308 are needed\n" + mipmap_hint()},
};

// Names that are not files this run can use.
const std::vector<FailureCase> kUnusableNames = {
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "a.igb", "nofolder/a.dds"},
     "Could not write nofolder/a.dds\n" + no_such_folder()},
    {"a.igb dxt1 8 8 16 .",
     {},
     {"a.igb", "nofolder/a.dds"},
     "Could not open nofolder/a.dds\n" + no_such_folder()},
    {"dir.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "dir.igb", "a.dds"},
     "Could not open dir.igb\n" + reading_a_folder()},
    {"dir.igb dxt1 8 8 16 .",
     {{"x.dds", real("dxt1 8 8 16 .", 160, 'x')}},
     {"dir.igb", "x.dds"},
     "Could not open dir.igb\n" + reading_a_folder()},
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "a.igb", "dir.igb"},
     "Could not write dir.igb\n" + is_a_folder()},
};

// Files of this run named as the image.
const std::vector<FailureCase> kOwnFiles = {
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "a.igb", "88dxt1.dds"},
     "Refusing to overwrite 88dxt1.dds: it is the template of this run\n"},
    {"a.igb ps2 8 8 0 16 .",
     {{"88.dds", real("ps2 8 8 0 16 .", 128, 't')}},
     {"-xdds", "a.igb", "./88.dds"},
     "Refusing to overwrite ./88.dds: it is the template of this run\n"},
    {"a.igb ragb 8 8 0 .",
     {{"88.bmp", real("ragb 8 8 0 .", 54, 't')}},
     {"-xdds", "a.igb", "./a.igb"},
     "Refusing to overwrite ./a.igb: it is the IGB file of this run\n"},
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "a.igb", "Texmonger.cfg"},
     "Refusing to overwrite Texmonger.cfg: it is the Texmonger.cfg of this run\n"},
    {"a.igb dxt1 8 8 16 .",
     {},
     {"a.igb", "./a.igb"},
     "Refusing to overwrite ./a.igb: it is the IGB file of this run\n"},
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "a.igb", "t.dds"},
     "Refusing to overwrite t.dds: it is the template of this run\n",
     0,
     {"t.dds", "88dxt1.dds"}},
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "a.igb", "h.igb"},
     "Refusing to overwrite h.igb: it is the IGB file of this run\n",
     0,
     {},
     {"h.igb", "a.igb"}},
    {"a.igb dxt1 8 8 16 .",
     {{"88dxt1.dds", real("dxt1 8 8 16 .", 128, 't')}},
     {"-xdds", "a.igb", "c.txt"},
     "Refusing to overwrite c.txt: it is the Texmonger.cfg of this run\n",
     0,
     {},
     {"c.txt", "Texmonger.cfg"}},
    {"a.igb dxt1 8 8 16 .",
     {},
     {"a.igb", "s.dds"},
     "Refusing to overwrite s.dds: it is the IGB file of this run\n",
     0,
     {"s.dds", "a.igb"}},
};

// A full disk, met before the first byte of the IGB file is patched.
const std::vector<FailureCase> kFullDisk = {
    {"a.igb dxt5 32 32 0 .",
     {{"3232dxt5.dds", real("dxt5 32 32 0 .", 128, 't')}},
     kDecompile,
     "Could not write a.dds\n" + too_large(),
     1000},
};

class Safety : public ToolTest {
protected:
    // Each case in a fresh folder: its message after one empty line, no report, status 0,
    // and every file as it was.
    void expect_refused(const std::vector<FailureCase>& cases) {
        for (const FailureCase& c : cases) run_case(c);
    }
    void run_case(const FailureCase& c) {
        SCOPED_TRACE(c.cfg + " | " + c.arguments.back());
        TearDown();
        SetUp();
        write("Texmonger.cfg", c.cfg + "\n");
        write("a.igb", pattern_bytes(4096, 1));
        write("a.dds", "DDS an older image");
        std::filesystem::create_directory(path("dir.igb"));
        for (const auto& [name, bytes] : c.files) write(name, bytes);
        if (!c.symlink.first.empty()) fs::create_symlink(c.symlink.second, path(c.symlink.first));
        if (!c.hard_link.first.empty()) {
            fs::create_hard_link(path(c.hard_link.second), path(c.hard_link.first));
        }
        const auto before = snapshot();
        const ToolRun run = run_tool(folder_, c.arguments, "", 20, c.file_size_limit);
        EXPECT_EQ(run.out, "\n" + c.message);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(snapshot(), before);
    }
};

TEST_F(Safety, AMissingFileIsNamed) { expect_refused(kMissingFiles); }
TEST_F(Safety, AFileTooShortForWhatIsReadIsRefused) { expect_refused(kTooShort); }
TEST_F(Safety, AHeaderTheLineCannotTakeIsRefusedInTheOrderOfTheChecks) {
    expect_refused(kHeadersRefused);
}
TEST_F(Safety, LengthsCountFromWhereTheHeaderSaysTheDataStarts) {
    expect_refused(kLengthsFromTheHeader);
}
TEST_F(Safety, ANameThatIsNoUsableFileIsRefused) { expect_refused(kUnusableNames); }
TEST_F(Safety, TheRunsOwnFilesAreNeverOverwritten) { expect_refused(kOwnFiles); }
TEST_F(Safety, AFullDiskIsMetBeforeTheFirstPatchedByte) { expect_refused(kFullDisk); }

// Decompile replaces images only: another game file, or a backup, under the image's name
// stays as it was.
TEST_F(Safety, DecompileRefusesToOverwriteWhatIsNotAnImage) {
    write("Texmonger.cfg", "hero.igb dxt1 8 8 16 .\n");
    write("hero.igb", pattern_bytes(64, 1));
    write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
    write("sky.igb", pattern_bytes(300, 2));
    write("hero.igb.backup", pattern_bytes(64, 1));
    for (const std::string& name : {std::string("sky.igb"), std::string("hero.igb.backup")}) {
        SCOPED_TRACE(name);
        const auto before = snapshot();
        std::string expected = "\nRefusing to overwrite " + name;
        expected += ": it is not a DDS, BMP or PNG file\nGive the image another name, or delete ";
        expected += name + " first\n";
        EXPECT_EQ(texmonger({"-xdds", "hero.igb", name}).out, expected);
        EXPECT_EQ(snapshot(), before);
    }
    // An old image of the type written, or an empty file, is replaced as before.
    for (const std::string& old : {std::string("DDS old"), std::string()}) {
        write("a.dds", old);
        EXPECT_EQ(texmonger({"-xdds", "hero.igb", "a.dds"}).out, decompiled("hero.igb", "a.dds"));
    }
}

// Positions are 64-bit: a block that ends at byte 4294967295 of a sparse IGB file.
TEST_F(Safety, BlocksNearTheEndOfA4GiBFileMove) {
    write("Texmonger.cfg", "a.igb dxt1 8 8 4294967263 .\n");
    write("a.igb", "");
    std::filesystem::resize_file(path("a.igb"), 4294967295u);
    const std::string header = test_images::dds_header("DXT1", 8, 8);
    write("88dxt1.dds", header);
    write("in.dds", test_images::headed(header, pattern_bytes(160, 3)));
    ASSERT_EQ(texmonger({"a.igb", "in.dds"}).out, compiled("a.igb", "in.dds"));
    EXPECT_EQ(std::filesystem::file_size(path("a.igb")), 4294967295u);
    ASSERT_EQ(texmonger({"-xdds", "a.igb", "out.dds"}).out, decompiled("a.igb", "out.dds"));
    EXPECT_EQ(read("out.dds"), header + pattern_bytes(160, 3).substr(128));

    std::filesystem::resize_file(path("a.igb"), 4294967294u);
    EXPECT_EQ(texmonger({"-xdds", "a.igb", "out.dds"}).out,
              "\n" + igb_short(4294967294u, 4294967295u));
    EXPECT_EQ(read("out.dds"), header + pattern_bytes(160, 3).substr(128));
}

// A write that fails after the first patched byte: the run says the IGB may be partly patched.
TEST_F(Safety, AFaultAfterTheFirstPatchedByteSaysSo) {
    write("Texmonger.cfg", "a.igb dxt1 64 64 0 32 32 100000 .\n");
    const std::string igb = pattern_bytes(200000, 1);
    write("a.igb", igb);
    write("x.dds", test_images::headed(test_images::dds_header("DXT1", 64, 64),
                                       pattern_bytes(128 + 2048 + 512, 2)));
    // Level 0 lies below the file-size limit, level 1 above it.
    const ToolRun run = run_tool(folder_, {"a.igb", "x.dds"}, "", 20, 50000);
    // The limit keeps its old bytes from going back past it too: the next run puts them back.
    EXPECT_EQ(run.out, "\nCould not write a.igb\n" + too_large() +
                           "a.igb may be partly patched; its old bytes are kept in "
                           "a.igb.texmonger-undo, and the next run on it puts them back\n");
    const std::string after = read("a.igb");
    EXPECT_EQ(after.size(), igb.size());
    EXPECT_EQ(after.substr(2048), igb.substr(2048));
    EXPECT_EQ(
        run_tool(folder_, {"a.igb", "a.igb"})
            .out.find(
                "\na.igb was left partly patched by a run that was stopped; its old bytes are "
                "back\n"),
        0U);
    EXPECT_EQ(read("a.igb"), igb);
}

// A write that stops partway through its first piece, as at a file-size limit (ulimit -f
// 512) or on a full disk: a Compile meets it in its undo file, before the IGB file changes;
// an image rewritten in place changed already, and that is said.
TEST_F(Safety, AShortFirstWriteIsAChange) {
    if (windows_runner()) GTEST_SKIP() << "a POSIX file-size limit";
    constexpr std::uint64_t kLimit = std::uint64_t{512} * 1024;
    const std::string igb = pattern_bytes(2 << 20, 1);
    write("b.igb", igb);
    write("Texmonger.cfg", "b.igb ragb 512 512 0 .\n");
    write("x.bmp", test_images::bmp_header(512, 512) + pattern_bytes(1 << 20, 2));
    ToolRun run = run_tool(folder_, {"b.igb", "x.bmp"}, "", 20, kLimit);
    EXPECT_EQ(run.out, "\nCould not write b.igb.texmonger-undo\n" + too_large());
    EXPECT_EQ(read("b.igb"), igb);
    EXPECT_FALSE(exists("b.igb.texmonger-undo"));

    // An image that other names share is rewritten in place: its old bytes go the same way.
    write("512512.bmp", test_images::bmp_header(512, 512));
    write("a.bmp", "BM" + pattern_bytes(2 << 20, 3));
    fs::create_hard_link(path("a.bmp"), path("link.bmp"));
    run = run_tool(folder_, {"-xdds", "b.igb", "a.bmp"}, "", 20, kLimit);
    EXPECT_EQ(run.out, "\nCould not write a.bmp\n" + too_large() + "a.bmp may be partly written\n");
}

// A FIFO where a file is read blocks its open until a writer comes, which may be never: each
// is refused as no regular file, at once.
TEST_F(Safety, AFifoToReadIsRefusedAtOnce) {
    if (windows_runner()) GTEST_SKIP() << "POSIX FIFOs";
    struct FifoCase {
        std::string fifo;
        std::vector<std::string> arguments;
        std::string out;
    };
    const std::string header = test_images::dds_header("DXT1", 8, 8);
    const std::vector<FifoCase> cases = {
        {"x.dds", {"a.igb", "x.dds"}, "\nCould not open x.dds\n"},
        {"88dxt1.dds", {"-xdds", "a.igb", "a.dds"}, "\nCould not open 88dxt1.dds\n"},
        {"a.igb", {"-xdds", "a.igb", "a.dds"}, "\nCould not open a.igb\n"},
        {"Texmonger.cfg",
         {"-xdds", "a.igb", "a.dds"},
         "\nTexmonger.cfg not configured properly \nCould not find the cfg file \n"
         "igb_name = a.igb dds_name = a.dds\nTexmonger.cfg in FOLDER cannot be read: it is "
         "not a regular file\n"},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(c.fifo);
        TearDown();
        SetUp();
        write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
        write("a.igb", pattern_bytes(64, 1));
        write("88dxt1.dds", header);
        write("x.dds", header + pattern_bytes(32, 2));
        fs::remove(path(c.fifo));
        ASSERT_EQ(mkfifo(path(c.fifo).c_str(), 0600), 0);
        const ToolRun run = run_tool(folder_, c.arguments, "", 1);
        EXPECT_EQ(run.status, 0) << "it waited";
        std::string expected = c.out;
        const std::size_t at = expected.find("FOLDER");
        if (at != std::string::npos) expected.replace(at, 6, fs::canonical(folder_).string());
        EXPECT_EQ(run.out, expected);
    }
    // texmonger-templates reads Texmonger.cfg too.
    EXPECT_EQ(run_tool(folder_, {}, "", 1, 0, Program::Templates).out,
              "Could not open Texmonger.cfg\n");
}

// A line without an end, such as a device's endless bytes or a file that is no text, ends
// the lookup at 64 KiB, naming its line, without filling the memory.
TEST_F(Safety, ALineOver64KiBEndsTheLookup) {
    if (windows_runner()) GTEST_SKIP() << "a memory figure of POSIX";
    write("a.igb", pattern_bytes(64, 1));
    write("Texmonger.cfg", "b.igb dxt1 8 8 0 .\n" + std::string(20 << 20, 'z'));
    const ToolRun run = run_tool(folder_, {"-xdds", "a.igb", "a.dds"}, "", 2);
    EXPECT_EQ(run.out,
              "CFG file improperly configured\nLine 2 of Texmonger.cfg is longer than "
              "64 KiB; each line is an IGB name, one space and its fields\n");
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's own shadow memory is larger than this
    EXPECT_LT(run.peak_kib, 10 * 1024);
#endif
    EXPECT_EQ(run_tool(folder_, {}, "", 2, 0, Program::Templates).out,
              "Written: 88dxt1.dds\nTexmonger.cfg line 2: The line is longer than 64 KiB; each "
              "line is an IGB name, one space and its fields\n");
    fs::remove(path("Texmonger.cfg"));
    fs::create_symlink("/dev/zero", path("Texmonger.cfg"));
    EXPECT_EQ(run_tool(folder_, {"-xdds", "a.igb", "a.dds"}, "", 2).status, 0);
}

// A block far past the IGB file's end is refused: the file neither grows nor changes.
TEST_F(Safety, ABlockFarPastTheIgbEndIsRefused) {
    write("Texmonger.cfg", "a.igb dxt1 8 8 4294967263 .\n");
    write("a.igb", pattern_bytes(1000, 1));
    write("in.dds",
          test_images::headed(test_images::dds_header("DXT1", 8, 8), pattern_bytes(160, 3)));
    EXPECT_EQ(texmonger({"a.igb", "in.dds"}).out,
              "\na.igb holds 1000 bytes, but 4294967295 are needed\nA texture lies inside its IGB "
              "file: check the line's offsets\n");
    EXPECT_EQ(read("a.igb"), pattern_bytes(1000, 1));
}

// A pipe given as the image is written into as it is, as a shell's `>` would, and stays a
// pipe. The test's own FIFO, read by the test, stands for it.
TEST_F(Safety, DecompileToAPipeWritesIntoItWithoutReplacingIt) {
    if (windows_runner()) GTEST_SKIP() << "POSIX FIFOs";
    write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
    write("a.igb", pattern_bytes(64, 1));
    write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
    ASSERT_EQ(mkfifo(path("pipe.dds").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_file(path("pipe.dds")); });
    const ToolRun run = texmonger({"-xdds", "a.igb", "pipe.dds"});
    reader.join();
    EXPECT_EQ(run.out, decompiled("a.igb", "pipe.dds"));
    EXPECT_EQ(received,
              test_images::dds_header("DXT1", 8, 8) + pattern_bytes(64, 1).substr(16, 32));
    EXPECT_TRUE(fs::is_fifo(path("pipe.dds")));
}

// The old image's own bytes are never touched: a reader that has it open keeps reading
// them, which a tool that truncated the file in place would not allow.
TEST_F(Safety, DecompileReplacesAnImageOnlyOnceItIsComplete) {
    write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
    write("a.igb", pattern_bytes(64, 1));
    write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
    const std::string old_image = "DDS " + std::string(5000, 'o');
    write("a.dds", old_image);
    std::ifstream held(path("a.dds"), std::ios::binary);
    ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.dds"}).out, decompiled("a.igb", "a.dds"));
    EXPECT_EQ(read("a.dds"),
              test_images::dds_header("DXT1", 8, 8) + pattern_bytes(64, 1).substr(16, 32));
    std::string still(old_image.size(), '\0');
    held.read(still.data(), static_cast<std::streamsize>(still.size()));
    EXPECT_EQ(still, old_image);
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"88dxt1.dds", "Texmonger.cfg", "a.dds", "a.igb"}));
}

}  // namespace
}  // namespace e2e
