// texmonger-templates: the templates a folder's Texmonger.cfg needs, and one on demand.
#include <algorithm>

#include "e2e_support.h"

namespace e2e {
namespace {

// Reads a little-endian number by starting at the highest byte: 07 10 08 00 is taken as 00, 08,
// 10, 07 and gives 0x81007. The cast keeps bytes of 0x80 and above from turning negative and
// filling the upper bits, and at() throws past the end of a short file.
std::uint32_t u32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Low byte first, as in u32: 18 00 gives 24. The shift binds tighter than the |, so only the
// second byte is moved.
std::uint32_t u16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1))
                                                          << 8;
}

// Adds nothing to ToolTest except a suite name for these tests.
class Templates : public ToolTest {};

TEST_F(Templates, WritesOneTemplatePerLineAndReportsFaultyLines) {
    write("Texmonger.cfg",
          "\xEF\xBB\xBF"  // as Notepad may save it
          "a.igb dxt1 256 128 0 128 64 1 .\r\n"
          "b.igb DXT3 +64 64 0 .\n"
          "c.igb dxt5 6 6 0 .\n"
          "d.igb ps2 128 64 0 1024 .\n"
          "e.igb ragb 32 16 0 .\n"
          "f.igb dxt7 8 8 0 .\n"
          "nospace\n"
          "g.igb dxt1 ../8 8 0 .\n"
          "h.igb dxt1 256 128 500 .\n"
          "i.igb bgra 32 16 0 .\n"  // the same BMP as ragb's
          "j.igb bgr 30 16 0 .\n");
    const ToolRun run = templates({});
    EXPECT_EQ(
        run.out,
        "Written: 256128dxt1.dds\n"
        "Written: +6464dxt3.dds\n"
        "Written: 66dxt5.dds\n"
        "Written: 12864.dds\n"
        "Written: 3216.bmp\n"
        "Texmonger.cfg line 6: The line for f.igb has dxt7 where dxt1, dxt3, dxt5, ps2, ragb, "
        "bgra or bgr belongs (lower or upper case)\n"
        "Texmonger.cfg line 7: The line is empty, starts with a space or has no space; each "
        "line is an IGB name, one space and its fields\n"
        "Texmonger.cfg line 8: The line for g.igb has ../8 where a decimal number belongs\n"
        "  Write sizes and offsets as whole decimal numbers, such as 4096\n"
        "Already there: 256128dxt1.dds\n"
        "Already there: 3216.bmp\n"
        "Written: 3016bgr.bmp\n");
    // One faulty line is enough for status 1, though the other templates were written.
    EXPECT_EQ(run.status, 1);
    // Used as it stands, the field ../8 would have made the name ../88dxt1.dds, which lies in the
    // parent folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "88dxt1.dds"));

    struct DdsCase {
        std::string name;
        // `pitch` is the size of the whole level for the dxt formats, but the bytes of one row for
        // ps2.
        std::uint32_t flags, height, width, pitch, pf_flags, four_cc, bits;
    };
    // The dxt sizes are written as blocks across, blocks down and bytes per block, so 256 x 128 is
    // 64 * 32 * 8 = 16384. A side of 6 counts as 2 blocks. The four_cc values are the format's
    // letters read as a little-endian number: 44 58 54 31 is "DXT1".
    const DdsCase dds_cases[] = {
        {"256128dxt1.dds", 0x81007, 128, 256, 64 * 32 * 8, 0x4, 0x31545844, 0},
        {"+6464dxt3.dds", 0x81007, 64, 64, 16 * 16 * 16, 0x4, 0x33545844, 0},
        {"66dxt5.dds", 0x81007, 6, 6, 2 * 2 * 16, 0x4, 0x35545844, 0},  // whole 4 × 4 blocks
        {"12864.dds", 0x100F, 64, 128, 128, 0x20, 0, 8},                // palettized, pitch = width
    };
    for (const DdsCase& c : dds_cases) {
        SCOPED_TRACE(c.name);
        const std::string h = read(c.name);
        // Stops here on a wrong size, before the reads at fixed positions below.
        ASSERT_EQ(h.size(), 128u);
        EXPECT_EQ(h.substr(0, 4), "DDS ");
        EXPECT_EQ(u32(h, 4), 124u);
        EXPECT_EQ(u32(h, 8), c.flags);
        EXPECT_EQ(u32(h, 12), c.height);
        EXPECT_EQ(u32(h, 16), c.width);
        EXPECT_EQ(u32(h, 20), c.pitch);
        EXPECT_EQ(u32(h, 28), 0u);   // mipmap count: one level, flag not set
        EXPECT_EQ(u32(h, 76), 32u);  // pixel format size
        EXPECT_EQ(u32(h, 80), c.pf_flags);
        EXPECT_EQ(u32(h, 84), c.four_cc);
        EXPECT_EQ(u32(h, 88), c.bits);
        EXPECT_EQ(u32(h, 108), 0x1000u);  // caps: texture
        // Bytes 92 to 107 and 112 to 127, the rest of the header from the bit count on, must be 0.
        EXPECT_EQ(h.substr(92, 16) + h.substr(112, 16), std::string(32, '\0'));
    }
    const std::string bmp = read("3216.bmp");
    // The 14-byte file header and the 108-byte V4 header, with no texels.
    ASSERT_EQ(bmp.size(), 122u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The header states the size of the finished BMP, texels included, not of the template: 122 +
    // 2048 = 2170.
    EXPECT_EQ(u32(bmp, 2), 122u + 4 * 32 * 16);  // file size
    EXPECT_EQ(u32(bmp, 10), 122u);               // texels start after the V4 header
    EXPECT_EQ(u32(bmp, 14), 108u);               // BITMAPV4HEADER
    EXPECT_EQ(u32(bmp, 18), 32u);
    EXPECT_EQ(u32(bmp, 22), 16u);  // positive: rows bottom to top
    EXPECT_EQ(u16(bmp, 26), 1u);   // planes
    EXPECT_EQ(u16(bmp, 28), 32u);  // bits per texel
    EXPECT_EQ(u32(bmp, 30), 3u);   // BI_BITFIELDS
    EXPECT_EQ(u32(bmp, 34), 4u * 32 * 16);
    // The masks apply to a little-endian number, so the bytes of a texel lie in the order blue,
    // green, red, alpha.
    EXPECT_EQ(u32(bmp, 54), 0x00FF0000u);  // red, green, blue and alpha masks
    EXPECT_EQ(u32(bmp, 58), 0x0000FF00u);
    EXPECT_EQ(u32(bmp, 62), 0x000000FFu);
    EXPECT_EQ(u32(bmp, 66), 0xFF000000u);
    EXPECT_EQ(u32(bmp, 70), 0x73524742u);                  // LCS_sRGB
    // 74 + 48 = 122, so this reaches the end of the file.
    EXPECT_EQ(bmp.substr(74, 48), std::string(48, '\0'));  // endpoints and gamma

    const std::string bgr = read("3016bgr.bmp");
    ASSERT_EQ(bgr.size(), 54u);
    EXPECT_EQ(bgr.substr(0, 2), "BM");
    // BMP rows are padded to a multiple of 4 bytes. A width of 30 makes that visible, since 30 * 3
    // = 90 becomes 92; 32 texels would fill 96 bytes with no padding.
    EXPECT_EQ(u32(bgr, 2), 54u + 92 * 16);  // rows of 90 bytes padded to 92
    EXPECT_EQ(u32(bgr, 10), 54u);
    EXPECT_EQ(u32(bgr, 14), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(u32(bgr, 18), 30u);
    EXPECT_EQ(u32(bgr, 22), 16u);
    EXPECT_EQ(u16(bgr, 26), 1u);
    EXPECT_EQ(u16(bgr, 28), 24u);
    EXPECT_EQ(u32(bgr, 30), 0u);  // BI_RGB
    EXPECT_EQ(u32(bgr, 34), 92u * 16);
}

TEST_F(Templates, KeepsExistingFilesUnlessForced) {
    write("Texmonger.cfg", "a.igb dxt1 8 8 0 .\n");
    // Not a DDS header at all: the file is kept because it exists, whatever it holds.
    write("88dxt1.dds", "hand-tuned");
    ToolRun run = templates({});
    EXPECT_EQ(run.out, "Already there: 88dxt1.dds\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("88dxt1.dds"), "hand-tuned");
    run = templates({"--force"});
    EXPECT_EQ(run.out, "Written: 88dxt1.dds\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("88dxt1.dds").size(), 128u);
    // The full list shows that the forced write replaced the file and left no other beside it.
    EXPECT_EQ(listing(), (std::vector<std::string>{"88dxt1.dds", "Texmonger.cfg"}));
}

TEST_F(Templates, CommandLineFormParsesNumbersStrictly) {
    struct ArgumentCase {
        std::vector<std::string> arguments;
        std::string out;
        int status;
    };
    // The name joins the numbers as typed, so 0064 and 64 give 006464.bmp; leading zeros are
    // accepted here, though not in the cfg. The largest sizes also test the arithmetic: 4294967295
    // squared in dxt3 is 2^30 x 2^30 blocks of 16 bytes, exactly 2^64, which wraps to 0 in 64 bits
    // and would then seem to fit.
    const std::vector<ArgumentCase> cases = {
        {{"dxt5", "512", "256"}, "Written: 512256dxt5.dds\n", 0},
        {{"RAGB", "0064", "64"}, "Written: 006464.bmp\n", 0},
        {{"dxt5", "512px", "256"},
         "Width and height must be decimal numbers below 4294967296, not 512px\n",
         1},
        {{"ps2", "64", "-1"},
         "Width and height must be decimal numbers below 4294967296, not -1\n",
         1},
        {{"ps2", "64", "4294967296"},
         "Width and height must be decimal numbers below 4294967296, not 4294967296\n",
         1},
        {{"dxt2", "8", "8"},
         "Unknown format dxt2: use dxt1, dxt3, dxt5, ps2, ragb, bgra or bgr\n",
         1},
        {{"dxt1 junk", "8", "8"},
         "Unknown format dxt1 junk: use dxt1, dxt3, dxt5, ps2, ragb, bgra or bgr\n",
         1},
        {{"ragb", "70000", "70000"},
         "Cannot write 7000070000.bmp: 70000 x 70000 does not fit the header's size fields\n",
         1},
        {{"ragb", "2147483647", "2147483647"},
         "Cannot write 21474836472147483647.bmp: 2147483647 x 2147483647 does not fit the "
         "header's size fields\n",
         1},
        {{"dxt3", "4294967295", "4294967295"},
         "Cannot write 42949672954294967295dxt3.dds: 4294967295 x 4294967295 does not fit the "
         "header's size fields\n",
         1},
        {{"dxt1", "131072", "131072"},
         "Cannot write 131072131072dxt1.dds: 131072 x 131072 does not fit the header's size "
         "fields\n",
         1},
    };
    for (const ArgumentCase& c : cases) {
        // The width tells the cases apart only in part, as "64" and "8" occur twice.
        SCOPED_TRACE(c.arguments[1]);
        const ToolRun run = templates(c.arguments);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
    // The refused cases must leave nothing behind, not even an empty file.
    EXPECT_EQ(listing(), (std::vector<std::string>{"006464.bmp", "512256dxt5.dds"}));
}

TEST_F(Templates, HelpAndWrongUse) {
    struct UseCase {
        std::vector<std::string> arguments;
        std::string starts;
        int status;
    };
    // With no arguments the tool works from Texmonger.cfg, which this folder does not have, so
    // that case fails on the file and not on the usage.
    const UseCase cases[] = {
        {{"--help"}, "Usage: texmonger-templates", 0},
        {{"dxt1", "8"}, "Usage: texmonger-templates", 1},
        {{"--find"}, "Usage: texmonger-templates", 1},  // no IGB file named
        {{"--add"}, "Usage: texmonger-templates", 1},
        {{}, "Could not open Texmonger.cfg\n", 1},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        const ToolRun run = templates(c.arguments);
        EXPECT_EQ(run.status, c.status);
        // rfind from position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << run.out;
    }
}

// --check reads every line and writes nothing: each finding is one line, then a summary.
TEST_F(Templates, CheckReportsWhatWouldGoWrong) {
    // `finding` leaves out the leading "Texmonger.cfg " and the last line break. No case has more
    // than one problem, because the summary below allows for just one.
    struct CheckCase {
        std::string cfg;
        std::string finding;  // empty for a clean cfg
    };
    // Ranges include their last byte: dxt1 at 64 x 64 is 16 * 16 * 8 = 2048 bytes, so from 1000 it
    // ends at 3047. Texels in the IGB file have no row padding, so 10 x 10 in bgr is 300 bytes and
    // ends at 5099 from 4800. The ps2 palette takes 1024 bytes.
    const std::vector<CheckCase> cases = {
        {"game.igb dxt1 64 64 1000 . sky.dds\ngame.igb dxt5 32 32 2000 . skin.dds\n",
         "line 2: mipmap level 0 (bytes 2000 to 3023) overlaps mipmap level 0 (bytes 1000 to "
         "3047) of line 1 in game.igb"},
        {"game.igb dxt1 8 8 0 .\ngame.igb dxt1 8 8 100 .\n",
         "line 2: only line 1 is used for game.igb when no image name matches; name the images to "
         "use both"},
        {"game.igb dxt1 8 8 0 . a.dds\ngame.igb dxt1 8 8 100 . a.dds\n",
         "line 2: is never used: line 1 names a.dds for game.igb already"},
        {"game.igb dxt1 8 8 0 . a.dds \n",
         "line 1: The line for game.igb has a space after its image name"},
        {"game.igb dxt1 64 64 0 32 32 100 .\n",
         "line 1: mipmap level 0 (bytes 0 to 2047) and mipmap level 1 (bytes 100 to 611) overlap"},
        {"game.igb ps2 16 16 0 100 .\n",
         "line 1: the palette (bytes 0 to 1023) and the texels (bytes 100 to 355) overlap"},
        // The 2 x 2 level is one whole block of 8 bytes, so it reaches the 1 x 1 level's.
        {"game.igb dxt1 8 8 0 4 4 32 2 2 40 1 1 44 .\n",
         "line 1: mipmap level 2 (bytes 40 to 47) and mipmap level 3 (bytes 44 to 51) overlap"},
        {"game.igb dxt1 8 8 0 4 4 32 2 2 40 1 1 48 .\n", ""},
        {"game.igb dxt5 1 1 4990 .\n",
         "line 1: mipmap level 0 ends at byte 5005, but game.igb holds 5000 bytes"},
        {"game.igb bgr 10 10 4800 .\n",
         "line 1: the texels end at byte 5099, but game.igb holds 5000 bytes"},
        {"game.igb bgra 2 2 0 . a.bmp\ngame.igb bgr 2 2 15 . b.bmp\n",
         "line 2: the texels (bytes 15 to 26) overlap the texels (bytes 0 to 15) of line 1 in "
         "game.igb"},
        {"game.igb dxt1 64 64 4800 .\n",
         "line 1: mipmap level 0 ends at byte 6847, but game.igb holds 5000 bytes"},
        // Each faulty line gives the cause that Texmonger gives, then its advice, indented.
        {"game.igb dtx5 64 64 45000 .\n",
         "line 1: The line for game.igb has dtx5 where dxt1, dxt3, dxt5, ps2, ragb, bgra or bgr "
         "belongs (lower or upper case)"},
        {"game.igb\tdxt1\t8\t8\t0\t.\n", "line 1: The line has tabs where single spaces belong"},
        {"game.igb dxt1\t8 8 0 .\n",
         "line 1: The line for game.igb has a tab where a single space belongs"},
        {"game.igb dxt1 8 8\t0 .\n",
         "line 1: The line for game.igb has 8\t0 where a decimal number belongs\n  Separate the "
         "fields with single spaces, not tabs"},
        {"hero.igb dxt1 256 256 0x1000 .\n",
         "line 1: The line for hero.igb has 0x1000 where a decimal number belongs\n  0x1000 is "
         "4096 in decimal"},
        {"hero.igb dxt1 256 256 00001000 .\n",
         "line 1: The line for hero.igb has 00001000 where a decimal number belongs\n  If "
         "00001000 is hex, as a hex editor shows it, it is 4096 in decimal"},
        {"hero.igb dxt1 8 8 0 4 4 32 3 3 40 .\n",
         "line 1: The line for hero.igb gives mipmap level 2 the width 3, which is not 4 halved "
         "one or more times"},
        {"game.igb dxt1 8 8 0 . a.dds\ngame.igb ragb 4 4 32 . b.bmp\n", ""},
        {"game.igb dxt1 8 8 0 . a.dds\ngame.igb ragb 4 4 16 . b.bmp\n",
         "line 2: the texels (bytes 16 to 79) overlap mipmap level 0 (bytes 0 to 31) of line 1 "
         "in game.igb"},
    };
    // The last byte is number 4999, which the cases that run past the end are measured against.
    write("game.igb", pattern_bytes(5000, 1));
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.cfg);
        write("Texmonger.cfg", c.cfg);
        // Taken after the cfg is written, so that only a change made by --check would show.
        const auto before = snapshot();
        const ToolRun run = templates({"--check"});
        // Counting line breaks gives the number of lines because each cfg here ends with one.
        const std::size_t lines =
            static_cast<std::size_t>(std::count(c.cfg.begin(), c.cfg.end(), '\n'));
        const std::string summary = "Texmonger.cfg: " + std::to_string(lines) +
                                    (lines == 1 ? " line" : " lines") + " checked, " +
                                    (c.finding.empty() ? "0 problems\n" : "1 problem\n");
        EXPECT_EQ(run.out,
                  (c.finding.empty() ? "" : "Texmonger.cfg " + c.finding + "\n") + summary);
        // A problem gives status 1, so a script can act on --check without reading its text.
        EXPECT_EQ(run.status, c.finding.empty() ? 0 : 1);
        EXPECT_EQ(snapshot(), before);
    }
    // An IGB file that is not here is noted, not counted.
    write("Texmonger.cfg", "gone.igb dxt1 8 8 0 .\n");
    EXPECT_EQ(
        templates({"--check"}).out,
        "Texmonger.cfg line 1: note: gone.igb is not here, so no range is checked against it\n"
        "Texmonger.cfg: 1 line checked, 0 problems\n");
}

// A line whose image is a PNG file needs no template: a PNG is made without one.
TEST_F(Templates, ALineThatNamesAPngGetsNoTemplate) {
    // The extension counts in upper case too. The lines differ in size or format, so a template
    // made for a PNG line by mistake would be 88dxt1.dds or 44.bmp and appear in the listing.
    write("Texmonger.cfg",
          "a.igb dxt1 8 8 0 . sky.PNG\na.igb ragb 4 4 0 . skin.png\n"
          "b.igb dxt1 4 4 0 . sky.dds\n");
    const ToolRun run = templates({});
    // The PNG lines are passed over without a word, and they do not count as faults.
    EXPECT_EQ(run.out, "Written: 44dxt1.dds\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(listing(), (std::vector<std::string>{"44dxt1.dds", "Texmonger.cfg"}));
}

}  // namespace
}  // namespace e2e
