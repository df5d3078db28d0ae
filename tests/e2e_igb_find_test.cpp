// texmonger-templates --find and --add on IGB files laid out by the format's rules: the
// exact lines and notes, each line decompiled back to the writer's texels, and --add's
// writing of Texmonger.cfg.
#include <algorithm>
#include <functional>

#include "e2e_support.h"
#include "igb_files/sample_igb.h"
#include "igb_line_checks.h"

namespace e2e {
namespace {

using igb_test::Image;
using igb_test::Placed;

// One image of the sample file: the line that moves it, or the note that says why none
// does. `placed` has no element for the external image 8.
struct Row {
    std::size_t image;  // from 1
    // Null in a row that has only a note. The loops below test this to tell lines from notes, and
    // calling it when null would throw.
    std::function<std::string(const std::vector<Placed>&)> fields;
    std::string name;  // the line's image name; empty for a note
    std::string note;
};

std::string n(std::uint64_t value) { return std::to_string(value); }

// A dxt line's fields: `head` (keyword, level 0's sides) and level 0's offset, then each
// further level's sides and offset.
std::string chain(const std::string& head, const Placed& at,
                  const std::vector<std::pair<int, int>>& sides) {
    // `at.levels` starts at level 1, since level 0's offset is `at.texels`. An 8 x 2 chain with
    // the sides 4 x 1, 2 x 1 and 1 x 1 thus takes levels 0, 1 and 2 of that vector; `at` throws if
    // the writer placed fewer.
    std::string fields = head + " " + n(at.texels);
    for (std::size_t k = 0; k < sides.size(); ++k) {
        fields += " " + n(sides[k].first) + " " + n(sides[k].second) + " " + n(at.levels.at(k));
    }
    return fields;
}

// Rows stand in the order of the images, which is also the order in which lines and notes are
// expected. Images 1 to 7 are at `p[image - 1]`; the external image 8 has no place there, so image
// 10 is `p[8]`.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {1,
         [](auto& p) {
             // Each side halves until it is 1 and then stays there: 64 x 32 ends in 2 x 1 and 1 x
             // 1. No two levels share a width, so one line can list them all.
             return chain("dxt1 64 32", p[0], {{32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}});
         },
         "hero_skin.png", ""},
        {2, [](auto& p) { return "dxt3 32 32 " + n(p[1].texels); }, "hero_cloth.png", ""},
        {3,
         [](auto& p) {
             return chain("dxt5 32 32", p[2], {{16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}});
         },
         "stage_skin.png", ""},
        {4, [](auto& p) { return "ps2 32 32 " + n(p[3].palette) + " " + n(p[3].texels); },
         "hero_4.png", ""},
        {5, nullptr, "", "image 5 (64 x 64) is 4-bit indexed; no Texmonger.cfg line moves it"},
        {6, [](auto& p) { return "bgra 32 16 " + n(p[5].texels); }, "hero_skin-2.png", ""},
        {7, nullptr, "",
         "image 7 (64 x 64) is tiled for a console; no Texmonger.cfg line moves it"},
        {8, nullptr, "", "image 8 lies in another file (hud_head.png)"},
        {9, nullptr, "",
         "image 9 (64 x 64) has a texel block of 1024 bytes where 64 x 64 dxt1 needs 2048"},
        {10, [](auto& p) { return "bgr 5 3 " + n(p[8].texels); }, "visage.png", ""},
    };
    return table;
}

// Only for a row whose `fields` is set. The dot and the image name close the line.
std::string line_of(const Row& row, const std::vector<Placed>& placed,
                    const std::string& igb = "hero.igb") {
    return igb + " " + row.fields(placed) + " . " + row.name;
}

// The line end of a new Texmonger.cfg: CR LF on Windows.
std::string new_line_end() { return windows_runner() ? "\r\n" : "\n"; }

// Expected lines are built from the offsets that the writer reports for the file it just wrote, so
// the tests hold for each layout without offsets written out by hand.
class IgbFind : public IgbLineTest {
protected:
    // Replaces hero.igb. The offsets returned belong to this layout only and must not be used with
    // a file of another one.
    std::vector<Placed> write_sample(const igb_test::Layout& layout) {
        std::vector<Placed> placed;
        write("hero.igb", igb_test::igb_file(layout, igb_test::sample_images(), &placed));
        return placed;
    }
    // `end` differs by destination: --find prints LF, while a new Texmonger.cfg gets the
    // platform's line end.
    static std::string expected_lines(const std::vector<Placed>& placed,
                                      const std::string& end = "\n") {
        std::string lines;
        for (const Row& row : rows()) {
            if (row.fields) lines += line_of(row, placed) + end;
        }
        return lines;
    }
    static std::string expected_notes() {
        std::string notes;
        for (const Row& row : rows()) {
            if (!row.note.empty()) notes += "hero.igb: " + row.note + "\n";
        }
        return notes;
    }
    // The row's line, and what the writer put where it points: `placed` has no element
    // for the external image 8.
    static LineUnderTest under_test(const Row& row, const std::vector<Placed>& placed) {
        // The sample images include the external one, so they are indexed by `image - 1`
        // throughout, but `placed` is one short from there on: image 10 is sample 9 and place 8.
        // Image 8 itself must not be passed, as it would get the place of image 7.
        return {"hero.igb", line_of(row, placed), igb_test::sample_images().at(row.image - 1),
                placed.at(row.image < 8 ? row.image - 1 : row.image - 2)};
    }
};

// Notes alone do not make the run fail: its status stays 0. They go to standard error, so standard
// output holds nothing but lines that can be pasted into a cfg, and --find itself writes none.
TEST_F(IgbFind, PrintsTheLinesOfEveryLayoutAndTheNotesOnStandardError) {
    for (const igb_test::SampleLayout& sample : igb_test::sample_layouts()) {
        if (sample.layout.big_endian) continue;
        SCOPED_TRACE(sample.name);
        const std::vector<Placed> placed = write_sample(sample.layout);
        const ToolRun run = templates({"--find", "hero.igb"});
        EXPECT_EQ(run.out, expected_lines(placed));
        EXPECT_EQ(run.err, expected_notes());
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(exists("Texmonger.cfg"));
    }
}

TEST_F(IgbFind, BigEndianFilesGetNotesOnly) {
    for (const igb_test::SampleLayout& sample : igb_test::sample_layouts()) {
        if (!sample.layout.big_endian) continue;
        SCOPED_TRACE(sample.name);
        (void)write_sample(sample.layout);
        const ToolRun run = templates({"--find", "hero.igb"});
        EXPECT_EQ(run.out, "");
        std::string notes;
        for (const Row& row : rows()) {
            // Image 9 has no line in a little-endian file either, but its format is one that lines
            // can move. Its note here is about the byte order, not the size of its block. Images
            // 5, 7 and 8 keep the notes they have in the table.
            const bool moved_format = row.fields || row.image == 9;  // dxt1, like image 1
            // The last choice serves images 2, 3 and 4. For images 5, 7 and 8 the size is worked
            // out but not used.
            const std::string size = row.image == 1    ? "64 x 32"
                                     : row.image == 6  ? "32 x 16"
                                     : row.image == 9  ? "64 x 64"
                                     : row.image == 10 ? "5 x 3"
                                                       : "32 x 32";
            notes += "hero.igb: " +
                     (moved_format ? "image " + n(row.image) + " (" + size +
                                         ") is in a big-endian file; its texel byte order is not "
                                         "known here"
                                   : row.note) +
                     "\n";
        }
        EXPECT_EQ(run.err, notes);
        EXPECT_EQ(run.status, 0);
    }
}

// Runs --add twice on one file, then checks each line against the texels that the writer put in.
TEST_F(IgbFind, AddWritesTheLinesOnceAndEachDecompilesToTheWritersTexels) {
    igb_test::Layout layout;
    layout.version = 8;
    layout.odd_offsets = true;
    const std::vector<Placed> placed = write_sample(layout);
    ToolRun run = templates({"--add", "hero.igb"});
    // Six rows of the table have fields: images 1, 2, 3, 4, 6 and 10. The check counts the lines
    // in the cfg, not those just added, so the same text is expected after the second run.
    const std::string checked = "Texmonger.cfg: 6 lines checked, 0 problems\n";
    EXPECT_EQ(run.out, expected_notes() + "Added 6 lines to Texmonger.cfg\n" + checked);
    const std::string cfg = expected_lines(placed, new_line_end());
    EXPECT_EQ(read("Texmonger.cfg"), cfg);

    // The second run finds its lines already there: the notes are repeated, but the cfg must stay
    // the same byte for byte.
    run = templates({"--add", "hero.igb"});
    EXPECT_EQ(run.out, expected_notes() + "Added 0 lines to Texmonger.cfg\n" + checked);
    EXPECT_EQ(read("Texmonger.cfg"), cfg);

    for (const Row& row : rows()) {
        if (row.fields) check_line(under_test(row, placed), cfg);
    }
}

// Chains of other shapes: a wide one whose height reaches 1 first, and a tall one, whose
// levels after its first of width 1 no line can tell apart, since a line knows a level by
// its width.
TEST_F(IgbFind, NonSquareChainsGoAsFarAsALineCanTellTheirLevelsApart) {
    // The second image's name is a Windows path; only its last part, tall, may reach the line.
    const std::vector<Image> images = {igb_test::dxt_chain(8, 2, 13, 21, "wide"),
                                       igb_test::dxt_chain(2, 8, 16, 22, "C:\\art\\tall")};
    std::vector<Placed> placed;
    write("chains.igb", igb_test::igb_file(igb_test::Layout{}, images, &placed));
    const ToolRun run = templates({"--add", "chains.igb"});
    // The wide chain has the widths 8, 4, 2 and 1 and is listed whole. The tall one goes 2 x 8, 1
    // x 4, 1 x 2, 1 x 1: the third level repeats width 1, so the line ends at 1 x 4 and a note
    // tells why.
    const std::vector<std::string> lines = {
        "chains.igb " + chain("dxt1 8 2", placed[0], {{4, 1}, {2, 1}, {1, 1}}) + " . wide.png",
        "chains.igb " + chain("dxt5 2 8", placed[1], {{1, 4}}) + " . tall.png"};
    EXPECT_EQ(run.out,
              "chains.igb: image 2 (2 x 8): mipmap level 2 (1 x 2) has the width of the level "
              "before, so no Texmonger.cfg line can list it; the line lists the levels before "
              "it\nAdded 2 lines to Texmonger.cfg\nTexmonger.cfg: 2 lines checked, 0 problems\n");
    const std::string cfg = read("Texmonger.cfg");
    EXPECT_EQ(cfg, lines[0] + new_line_end() + lines[1] + new_line_end());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        check_line({"chains.igb", lines[k], images[k], placed[k]}, cfg);
    }
}

TEST_F(IgbFind, NamesAreMadeUniqueAgainstTheCfgAndKeptForLinesItHolds) {
    igb_test::Layout layout;
    const std::vector<Placed> placed = write_sample(layout);
    const std::string first = line_of(rows()[0], placed);
    // 13 is the length of hero_skin.png, which mine.png replaces. The last line is left without a
    // line end on purpose: --add has to end it before it appends.
    write("Texmonger.cfg", "other.igb dxt1 8 8 0 . Hero_Cloth.png\r\n" +
                               first.substr(0, first.size() - 13) + "mine.png");
    ToolRun run = templates({"--find", "hero.igb"});
    // Compares the first two lines of the output. The first is five characters shorter than
    // `first`, so a search from `first.size()` starts behind its line end and finds the one of the
    // second line.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n', first.size())),
              first.substr(0, first.size() - 13) + "mine.png\n" + "hero.igb dxt3 32 32 " +
                  n(placed[1].texels) + " . hero_cloth-2.png");
    // The file is given twice: its notes come twice, but its lines are added once. Five are new,
    // as image 1's is in the cfg already.
    run = templates({"--add", "hero.igb", "hero.igb"});
    EXPECT_EQ(run.out.find("Added 5 lines to Texmonger.cfg\n"), expected_notes().size() * 2)
        << run.out;
    const std::string cfg = read("Texmonger.cfg");
    EXPECT_EQ(cfg.substr(0, cfg.find("hero.igb dxt3")),
              "other.igb dxt1 8 8 0 . Hero_Cloth.png\r\n" + first.substr(0, first.size() - 13) +
                  "mine.png\r\n");
    // Two old lines and five new ones. As many CRs as LFs shows that the new lines took the CR LF
    // of the file, on every platform.
    EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), 7);
    EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\r'), 7);  // its line ends kept
}

struct RefusalCase {
    const char* name;
    std::function<std::string(std::string)> damage;  // takes its own copy to change
    // Without its line end; the checks add it.
    std::string message;
};

// A refused file gives one message and status 1 from both --find and --add, and --add must not
// leave an empty cfg behind.
TEST_F(IgbFind, AFileThatCannotBeReadGetsOneLineAndNoCfgLine) {
    igb_test::Layout layout;
    layout.version = 6;
    // Filled in by the writer with the places of the file's sections, which the messages below
    // have to name.
    igb_test::Sections sections;
    const std::string whole =
        igb_test::igb_file(layout, igb_test::sample_images(), nullptr, &sections);
    const RefusalCase cases[] = {
        {"no IGB file", [](const std::string&) { return std::string("\x89PNG\r\n\x1A\n0000", 12); },
         "hero.igb is not an IGB file"},
        {"cut short", [](const std::string& b) { return b.substr(0, b.size() - 1); },
         "hero.igb is damaged: the memory buffer of 13172 bytes runs past the end of the file at "
         "byte " +
             n(sections.memory) + "; write its Texmonger.cfg lines by hand"},
        {"sizes past the file",
         [](std::string b) {
             // The file starts with the size of its entry buffer. Four bytes of F0 make
             // 0xF0F0F0F0, or 4042322160, whichever byte order is used to read them.
             for (int k = 0; k < 4; ++k) b.at(k) = '\xF0';
             return b;
         },
         "hero.igb is damaged: the entry buffer of 4042322160 bytes runs past the end of the file "
         "at byte " +
             n(sections.entries) + "; write its Texmonger.cfg lines by hand"},
        {"version 10",
         [](std::string b) {
             // Only this byte of the version changes, to 10; the rest of the file is still whole,
             // so the refusal can come from nothing else.
             b.replace(0x2C, 1, "\x0A");
             return b;
         },
         "hero.igb is IGB version 10, which texmonger-templates cannot read; write its "
         "Texmonger.cfg lines by hand"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy of the whole file, so no damage carries over to the next.
        write("hero.igb", c.damage(whole));
        ToolRun run = templates({"--find", "hero.igb"});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_LT(run.peak_kib, 64 * 1024);  // the 4 GiB a file declares was never allocated
        run = templates({"--add", "hero.igb"});
        // 32 is the length of the "Added 0 lines" text with the line ends before and after it.
        // What --add prints after that is not compared.
        EXPECT_EQ(run.out.substr(0, c.message.size() + 32),
                  c.message + "\nAdded 0 lines to Texmonger.cfg\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(exists("Texmonger.cfg"));
    }
}

// The path is the only argument, with no option, and the program starts in another folder. The cfg
// must still go beside the IGB file, and its lines must name the bare hero.igb, not the path.
TEST_F(IgbFind, AnIgbFileDroppedOnTheProgramIsAdd) {
    igb_test::Layout layout;
    const std::vector<Placed> placed = write_sample(layout);
    std::filesystem::create_directory(path("elsewhere"));
    // As Explorer gives it: the whole path, on Windows with its drive and backslashes.
    std::string dropped = path("hero.igb").string();
    if (windows_runner()) {
        std::replace(dropped.begin(), dropped.end(), '/', '\\');
        dropped = "Z:" + dropped;
    }
    const ToolRun run = run_tool(path("elsewhere"), {dropped}, "", 20, 0, Program::Templates);
    EXPECT_NE(run.out.find("Added 6 lines to Texmonger.cfg\n"), std::string::npos) << run.out;
    EXPECT_EQ(read("Texmonger.cfg"), expected_lines(placed, new_line_end()));  // beside the IGB
    EXPECT_FALSE(exists("elsewhere/Texmonger.cfg"));
}

// The IGB name holds an e with an acute accent, as two UTF-8 bytes. Image 4 has no name of its
// own, so its image name is made from the IGB name and must carry the same bytes.
TEST_F(IgbFind, NamesOutsideAsciiAndAnLfCfgAreKeptAsTheyAre) {
    igb_test::Layout layout;
    std::vector<Placed> placed;
    write("h\xC3\xA9ros.igb", igb_test::igb_file(layout, igb_test::sample_images(), &placed));
    write("Texmonger.cfg", "other.igb dxt1 8 8 0 .\n");  // LF, and no image name
    const ToolRun run = templates({"--add", "h\xC3\xA9ros.igb"});
    EXPECT_NE(run.out.find("Added 6 lines to Texmonger.cfg\n"), std::string::npos) << run.out;
    const std::string cfg = read("Texmonger.cfg");
    const std::string ps2 = "h\xC3\xA9ros.igb ps2 32 32 " + n(placed[3].palette) + " " +
                            n(placed[3].texels) + " . h\xC3\xA9ros_4.png\n";
    EXPECT_NE(cfg.find("\n" + ps2), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find('\r'), std::string::npos);  // the file's own LF line ends
    const std::string image = "h\xC3\xA9ros_4.png";
    // texmonger itself must find the line by the name that --add wrote and create a file of that
    // name.
    EXPECT_EQ(texmonger({"-xdds", "h\xC3\xA9ros.igb", image}).out,
              decompiled("h\xC3\xA9ros.igb", image));
    EXPECT_TRUE(exists(image));
}

TEST_F(IgbFind, ACfgThatCannotBeReadIsLeftAlone) {
    (void)write_sample(igb_test::Layout{});
    // A folder with the cfg's name exists but cannot be read as a file, which must not be taken
    // for a missing cfg.
    std::filesystem::create_directory(path("Texmonger.cfg"));
    const std::vector<std::string> before = snapshot();
    const ToolRun run = templates({"--add", "hero.igb"});
    // Only the start is compared, as the rest of the message is not fixed here.
    EXPECT_EQ(run.out.rfind("Could not read Texmonger.cfg", 0), 0u) << run.out;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(listing(), (std::vector<std::string>{"Texmonger.cfg", "hero.igb"}));  // nothing new
}

TEST_F(IgbFind, AnIgbNameWithASpaceIsRefused) {
    // The content is the valid sample, so only the name can be the reason for the refusal. Spaces
    // separate the fields of a cfg line, so such a name would be read as two.
    write("my hero.igb", igb_test::igb_file(igb_test::Layout{}, igb_test::sample_images()));
    const ToolRun run = templates({"--find", "my hero.igb"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "my hero.igb: a Texmonger.cfg line cannot name a file whose name holds a space; "
              "rename it\n");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace e2e
