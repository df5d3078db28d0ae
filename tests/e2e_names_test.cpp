// Which line a run's image name reaches when one IGB file has several textures: a name
// typed as the file system sees it reaches its own line or none, never another texture's.
// And the type of file a Decompile writes fits the name and the file it replaces.
#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

const std::string kTwoNamed = "game.igb dxt1 8 8 16 . sky.dds\ngame.igb dxt1 8 8 64 . hero.dds\n";
const std::string kRefused = "Texmonger.cfg names sky.dds and hero.dds for game.igb, but not ";

const char* const kImages[] = {"hero.dds", "sky.dds", "other.dds", "Hero.dds", "HERO.DDS"};

struct NameCase {
    std::string cfg;
    std::string image;    // as typed; a leading "@" stands for the folder's full path
    std::size_t offset;   // the line reached, or 0 when the run is refused
    std::string refused;  // the name the refusal gives, for a refused run
};

class ImageNames : public ToolTest {};

TEST_F(ImageNames, ANameReachesItsOwnLineOrIsRefused) {
    const bool windows = windows_runner();
    const std::size_t case_blind = windows ? 64 : 0;
    const std::string unnamed_between =
        "game.igb dxt1 8 8 16 . sky.dds\ngame.igb dxt1 8 8 128 .\ngame.igb dxt1 8 8 64 . "
        "hero.dds\n";
    const std::string separator = windows ? "\\" : "/";
    const std::vector<NameCase> cases = {
        {kTwoNamed, "hero.dds", 64, ""},
        {kTwoNamed, "sky.dds", 16, ""},
        {kTwoNamed, "./hero.dds", 64, ""},
        {kTwoNamed, "@hero.dds", 64, ""},
        // Windows names ignore case, and PowerShell completes a name with ".\".
        {kTwoNamed, "Hero.dds", case_blind, "Hero.dds"},
        {kTwoNamed, "HERO.DDS", case_blind, "HERO.DDS"},
        {kTwoNamed, ".\\hero.dds", case_blind, ".\\hero.dds"},
        {kTwoNamed, "other.dds", 0, "other.dds"},
        // A line that names no image serves every other name, wherever it stands.
        {unnamed_between, "other.dds", 128, ""},
        {unnamed_between, "hero.dds", 64, ""},
        {"game.igb dxt1 8 8 128 .\n" + kTwoNamed, "other.dds", 128, ""},
    };
    const std::string igb = pattern_bytes(4096, 7);
    const std::string header = test_images::dds_header("DXT1", 8, 8);
    const std::string edited = header + std::string(32, 'e');
    write("88dxt1.dds", header);
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.cfg + " | " + c.image);
        const std::string typed =
            c.image[0] == '@' ? folder_as_seen(folder_) + separator + c.image.substr(1) : c.image;
        write("Texmonger.cfg", c.cfg);
        write("game.igb", igb);
        for (const char* image : {"hero.dds", "sky.dds", "other.dds"}) {
            std::filesystem::remove(path(image));
        }
        const std::string refusal = kRefused + c.refused +
                                    "\nGive one of those names, or add a line for " + c.refused +
                                    "\n";
        // Decompile, into a name that is not there yet.
        ToolRun run = texmonger({"-xdds", "game.igb", typed});
        const std::size_t cut = typed.find_last_of(windows ? "/\\" : "/");
        const std::string on_disk = cut == std::string::npos ? typed : typed.substr(cut + 1);
        if (c.offset == 0) {
            EXPECT_EQ(run.out, refusal);
            EXPECT_EQ(listing(),
                      (std::vector<std::string>{"88dxt1.dds", "Texmonger.cfg", "game.igb"}));
        } else {
            EXPECT_EQ(run.out, decompiled("game.igb", typed));
            EXPECT_EQ(read(on_disk), header + igb.substr(c.offset, 32));
        }
        // Compile, from an edited image under every name it may reach.
        for (const char* image : kImages) {
            write(image, edited);
        }
        run = texmonger({"game.igb", typed});
        std::string expected = igb;
        if (c.offset == 0) {
            EXPECT_EQ(run.out, refusal);
        } else {
            EXPECT_EQ(run.out, compiled("game.igb", typed));
            expected.replace(c.offset, 32, std::string(32, 'e'));
        }
        EXPECT_EQ(read("game.igb"), expected);
        for (const char* image : kImages) {
            std::filesystem::remove(path(image));
        }
    }
}

// Files dropped on the .exe arrive as full paths, and the program starts in another folder:
// Texmonger.cfg is looked for in the IGB file's folder too, and a name that is a path into
// the folder of the cfg reaches its line by its last component.
TEST_F(ImageNames, DroppedFilesFindTheirCfgAndLine) {
    const std::string separator = windows_runner() ? "\\" : "/";
    const std::string igb = pattern_bytes(4096, 16);
    const std::string header = test_images::dds_header("DXT1", 8, 8);
    const std::string edited = header + std::string(32, 'e');
    std::filesystem::create_directory(path("mod"));
    write("mod/Texmonger.cfg", kTwoNamed);
    write("mod/88dxt1.dds", header);
    const std::string mod = folder_as_seen(folder_) + separator + "mod" + separator;
    struct DropCase {
        std::string igb;
        std::string image;
        bool in_mod;  // the run starts in mod/ itself
    };
    const DropCase cases[] = {
        {mod + "game.igb", mod + "hero.dds", false},
        {"mod" + separator + "game.igb", "mod" + separator + "hero.dds", false},
        {mod + "game.igb", mod + "hero.dds", true},  // the current folder's cfg, by full paths
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.igb + (c.in_mod ? ", started in mod" : ""));
        write("mod/game.igb", igb);
        std::filesystem::remove(path("mod/hero.dds"));
        const ToolRun decompile = c.in_mod ? run_tool(folder_ / "mod", {"-xdds", c.igb, c.image})
                                           : texmonger({"-xdds", c.igb, c.image});
        EXPECT_NE(decompile.out.find("\nDecompiled "), std::string::npos) << decompile.out;
        EXPECT_EQ(read("mod/hero.dds"), header + igb.substr(64, 32));
        write("mod/hero.dds", edited);
        const ToolRun compile =
            c.in_mod ? run_tool(folder_ / "mod", {c.igb, c.image}) : texmonger({c.igb, c.image});
        EXPECT_NE(compile.out.find("\nCompiled "), std::string::npos) << compile.out;
        std::string expected = igb;
        expected.replace(64, 32, std::string(32, 'e'));
        EXPECT_EQ(read("mod/game.igb"), expected);
    }
    // Neither folder holds a cfg: the advice names both.
    std::filesystem::create_directory(path("empty"));
    const ToolRun run = texmonger({"-xdds", "empty" + separator + "a.igb", "a.dds"});
    EXPECT_NE(run.out.find("There is no Texmonger.cfg in " + folder_as_seen(folder_) + " or in " +
                           folder_as_seen(folder_) + separator + "empty\n"),
              std::string::npos)
        << run.out;
}

// The dialogue's names go through the same lookup.
TEST_F(ImageNames, TheDialogueRefusesANameNoLineGives) {
    write("Texmonger.cfg", kTwoNamed);
    const std::string igb = pattern_bytes(4096, 8);
    write("game.igb", igb);
    write("other.dds", test_images::dds_header("DXT1", 8, 8) + std::string(32, 'e'));
    const ToolRun run = texmonger({}, "0\ngame.igb\nother.dds\n");
    EXPECT_NE(run.out.find(kRefused + "other.dds\nGive one of those names, or add a line for "
                                      "other.dds\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read("game.igb"), igb);
}

// One named line: the advice speaks of that name alone.
TEST_F(ImageNames, OneNamedLineIsTheOnlyNameToGive) {
    write("Texmonger.cfg", "game.igb dxt1 8 8 16 . sky.dds\n");
    write("game.igb", pattern_bytes(4096, 9));
    EXPECT_EQ(texmonger({"-xdds", "game.igb", "hero.dds"}).out,
              "Texmonger.cfg names sky.dds for game.igb, but not hero.dds\nGive that name, or add "
              "a line for hero.dds\n");
    EXPECT_FALSE(exists("hero.dds"));
}

// A Decompile writes DDS bytes only under a name that does not say BMP, and the other way
// round, and replaces an image only with one of its own type. PNG is always taken.
TEST_F(ImageNames, AnImageTypeFitsItsNameAndTheFileItReplaces) {
    struct TypeCase {
        std::vector<std::string> arguments;
        std::string old_image;  // what the image name holds before; empty: nothing
        std::string refusal;    // empty: decompiled
    };
    const std::string bmp_advice = "Give the image another name, or delete ";
    const std::vector<TypeCase> cases = {
        {{"-xdds", "a.igb", "skin.bmp"},
         "BM edited",
         "skin.bmp would get a DDS file, but its name says BMP\nName it skin.dds, or skin.png to "
         "edit it in any editor\n"},
        {{"-xdds", "a.igb", "Skin.DIB"},
         "",
         "Skin.DIB would get a DDS file, but its name says BMP\nName it Skin.dds, or Skin.png to "
         "edit it in any editor\n"},
        {{"-xdds", "p.igb", "pal.BMP"},
         "",
         "pal.BMP would get a DDS file, but its name says BMP\nName it pal.dds, or pal.png to edit "
         "it in any editor\n"},
        {{"-xdds", "b.igb", "x.dds"},
         "DDS old",
         "x.dds would get a BMP file, but its name says DDS\nName it x.bmp, or x.png to edit it "
         "in any editor\n"},
        {{"-xdds", "a.igb", "edited"},
         "BM edited",
         "Refusing to overwrite edited: it is a BMP file, and a.igb's line writes a DDS file\n" +
             bmp_advice + "edited first\n"},
        {{"-xdds", "b.igb", "old"},
         "DDS old",
         "Refusing to overwrite old: it is a DDS file, and b.igb's line writes a BMP file\n" +
             bmp_advice + "old first\n"},
        {{"-xdds", "a.igb", "y.png"},
         "DDS old",
         "Refusing to overwrite y.png: it is a DDS file, and a.igb's line writes a PNG file\n" +
             bmp_advice + "y.png first\n"},
        {{"-xdds", "a.igb", "sky.dds"}, "DDS old", ""},
        {{"-xdds", "b.igb", "skin.bmp"}, "BM old", ""},
        {{"-xdds", "a.igb", "a.png"}, "", ""},
        {{"-xdds", "b.igb", "b.PNG"}, "\x89PNG\r\n\x1a\n old", ""},
        {{"-xdds", "p.igb", "p.png"}, "", ""},
    };
    write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\nb.igb ragb 4 2 100 .\np.igb ps2 4 4 0 1024 .\n");
    for (const char* igb : {"a.igb", "b.igb", "p.igb"}) write(igb, pattern_bytes(2000, 14));
    write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
    write("42.bmp", test_images::bmp_header(4, 2));
    write("44.dds", test_images::dds_header("ps2", 4, 4));
    for (const TypeCase& c : cases) {
        const std::string& image = c.arguments.back();
        SCOPED_TRACE(c.arguments[1] + " " + image);
        if (!c.old_image.empty()) write(image, c.old_image);
        const auto before = snapshot();
        const ToolRun run = texmonger(c.arguments);
        if (c.refusal.empty()) {
            EXPECT_EQ(run.out, decompiled(c.arguments[1], image));
        } else {
            EXPECT_EQ(run.out, "\n" + c.refusal);
            EXPECT_EQ(snapshot(), before);
        }
        std::filesystem::remove(path(image));
    }
}

}  // namespace
}  // namespace e2e
