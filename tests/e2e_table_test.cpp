// Every Texmonger.cfg fault, printed exactly, with no file touched.
#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

// The names a.igb and a.dds are part of the text, so this fits only runs given those two
// arguments. The space before each line break belongs to the message too, since the outputs are
// compared byte for byte.
const std::string kNoSpace =
    "\nTexmonger.cfg not configured properly \n\n There was no space found in the line \n"
    "igb_name = a.igb dds_name = a.dds\n";
// Equal to not_found("a.igb", "a.dds"); runs with other names must build the text with that
// function.
const std::string kNotFound =
    "\nTexmonger.cfg not configured properly \nCould not find the cfg file \n"
    "igb_name = a.igb dds_name = a.dds\n";
// Opens the faults found up to the format keyword and the single space after it: a missing,
// unknown or badly spaced keyword. Once the fields themselves are reached, the opening is
// kConfigured.
const std::string kSetup = "CFG file improperly setup\n";
const std::string kConfigured = "CFG file improperly configured\n";
// Opens the fault of a ragb, bgra or bgr line with too much after its triple, be it a fourth
// number or a space after the final dot. A line with too few fields gets kConfigured instead.
const std::string kOneOffset =
    "CFG file improperly configured. Only one offset allowed for a bmp\n";

// For lines whose fields read as numbers but cannot describe a texture: a wrong count, a size past
// 32 bits, or a mipmap width that does not follow from the level before.
std::string unfollowable(const std::string& what) {
    return kConfigured + "The line for a.igb " + what + "\n";
}

// One field more than the 99 a line may have. The string ends in a space, so a case can add its
// final dot directly.
std::string hundred_fields() {
    std::string fields;
    for (int i = 0; i < 100; ++i) fields += "8 ";
    return fields;
}

// The general form of kNotFound, for tests that vary the names. The advice line is not included:
// the caller adds it.
std::string not_found(const std::string& igb, const std::string& image) {
    return "\nTexmonger.cfg not configured properly \nCould not find the cfg file \n"
           "igb_name = " +
           igb + " dds_name = " + image + "\n";
}

// `line` counts from 1 and is the first broken line the lookup meets, which may stand before the
// line for a.igb.
std::string no_space_at(int line) {
    return kNoSpace + "Line " + std::to_string(line) +
           " of Texmonger.cfg is empty, starts with a space or has no space; each line is an "
           "IGB name, one space and its fields\n";
}

// `field` is the text exactly as the line has it, even with a tab inside, as in "8\t0". `advice`
// comes without its line break, which is added here.
std::string not_a_number(const std::string& field, const std::string& advice) {
    return kConfigured + "The line for a.igb has " + field + " where a decimal number belongs\n" +
           advice + "\n";
}

// Builds an `advice` for not_a_number. Each case gives `value` by hand instead of having it
// computed from `field`, so the expected number does not depend on a conversion in the test:
// 0001F400 goes with 128000.
std::string maybe_hex(const std::string& field, std::uint64_t value) {
    return "If " + field + " is hex, as a hex editor shows it, it is " + std::to_string(value) +
           " in decimal";
}

const std::string kWriteDecimal = "Write sizes and offsets as whole decimal numbers, such as 4096";
// The limit is the largest unsigned 32-bit value, so the case with 4294967296 is the first number
// past it.
const std::string kUpTo = "Sizes and offsets go up to 4294967295";
const std::string kNoLine = "Texmonger.cfg has no line for a.igb\n";

// `expected` is the whole standard output of a run, compared for equality, so an extra or missing
// line fails the case.
struct FaultCase {
    std::string cfg;
    std::string expected;  // the fault's own lines, then its advice line
};

// Adds nothing to ToolTest; it gives these tests a suite name of their own and a fresh folder
// each.
class TableFaults : public ToolTest {};

// The size cases sit at the 32-bit limit. A dxt5 level of 65536 x 65536 is 16384 x 16384 blocks of
// 16 bytes, which is 4294967296, one more than fits. A ragb texture of 32768 x 32768 at 4 bytes a
// texel comes to the same number, and ps2 at 1 byte a texel passes it with 65536 x 65537.
TEST_F(TableFaults, EachFaultPrintsItsMessageAndCauseAndTouchesNothing) {
    // The lookup reads from the top, so a broken line before the one for a.igb is reported in its
    // place, with its own number. A 0x1A byte ends the text, so a line behind it is not found.
    // That string is split after \x1a because the `a` of a.igb would otherwise be read as one more
    // hex digit of the escape.
    const std::vector<FaultCase> cases = {
        {"", kNotFound + kNoLine},
        {"b.igb dxt1 8 8 0 .\n", kNotFound + kNoLine},
        {"b.igb dxt1 8 8 0 .\n\x1a"
         "a.igb dxt1 8 8 0 .\n",
         kNotFound + kNoLine},
        {"A.igb dxt1 8 8 0 .\ndir/a.igb dxt1 8 8 0 .\n",
         kNotFound +
             "Texmonger.cfg has a line for A.igb; names must match exactly, case included\n"},
        {"dir/a.igb dxt1 8 8 0 .\n",
         kNotFound + "Texmonger.cfg has a line for dir/a.igb; give the name exactly as that line "
                     "does\n"},
        {"b.igb dxt1 8 8 0 .\na.dds dxt1 8 8 0 .\n",
         kNotFound + "Texmonger.cfg has a line for a.dds: the IGB name comes first\n"},
        {"\na.igb dxt1 8 8 0 .\n", no_space_at(1)},
        {"b.igb dxt1 8 8 0 .\nother\na.igb dxt1 8 8 0 .\n", no_space_at(2)},
        {"b.igb dxt1 8 8 0 .\r\n\r\n a.igb dxt1 8 8 0 .\n", no_space_at(2)},
        {" a.igb dxt1 8 8 0 .\n", no_space_at(1)},
        // Tabs, as a line typed with the Tab key has them.
        {"a.igb\tdxt1\t8\t8\t0\t.\n",
         kNoSpace + "Line 1 of Texmonger.cfg has tabs where single spaces belong\n"},
        {"a.igb dxt1\t8 8 0 .\n",
         kSetup + "The line for a.igb has a tab where a single space belongs\n"},
        {"a.igb dxt1 8 8\t0 .\n",
         not_a_number("8\t0", "Separate the fields with single spaces, not tabs")},
        {"a.igb  dxt1 8 8 0 .\n", kSetup + "The line for a.igb has two spaces after its name\n"},
        {"a.igb \n", kSetup + "The line for a.igb has no format keyword\n"},
        {"a.igb dxt1\n", kSetup + "The line for a.igb has no fields after dxt1\n"},
        {"a.igb Dxt1 8 8 0 .\n", kSetup + "The line for a.igb has Dxt1 where dxt1, dxt3, dxt5, "
                                          "ps2, ragb, bgra or bgr belongs (lower "
                                          "or upper case)\n"},
        {"a.igb dxt2 8 8 0 .\n", kSetup + "The line for a.igb has dxt2 where dxt1, dxt3, dxt5, "
                                          "ps2, ragb, bgra or bgr belongs (lower "
                                          "or upper case)\n"},
        {"a.igb dxt1 8 8 0\n",
         kConfigured + "The line for a.igb has no space after its last field\n"},
        {"a.igb dxt1 8  8 0 .\n", kConfigured + "The line for a.igb has two spaces in a row\n"},
        {"a.igb dxt1 8 8 0 . x y\n",
         kConfigured + "The line for a.igb has text after its final dot\n"},
        {"a.igb dxt1 8 8 0 .x\n",
         kConfigured + "The line for a.igb has text after its final dot\n"},
        {"a.igb dxt1 8 8 0 . a.dds \n",
         kConfigured + "The line for a.igb has a space after its image name\n"},
        {"a.igb dxt1 8 8 0 . a.dds   \n",
         kConfigured + "The line for a.igb has a space after its image name\n"},
        {"a.igb dxt1 " + hundred_fields() + ".\n",
         kConfigured + "The line for a.igb has more than 99 fields\n"},
        {"a.igb ragb 8 8 0 16 .\n",
         kOneOffset + "A ragb line takes exactly one texture_width texture_height texture_offset "
                      "triple\n"},
        {"a.igb ragb 8 8 0 . \n",
         kOneOffset + "A ragb line takes exactly one texture_width texture_height texture_offset "
                      "triple\n"},
        {"a.igb BGRA 8 8 0 16 .\n",
         kOneOffset + "A bgra line takes exactly one texture_width texture_height texture_offset "
                      "triple\n"},
        {"a.igb bgr 8 8 0 16 .\n",
         kOneOffset + "A bgr line takes exactly one texture_width texture_height texture_offset "
                      "triple\n"},
        {"a.igb bgr 8 8 .\n",
         kConfigured + "The line for a.igb needs three fields: texture_width texture_height "
                       "texture_offset\n"},
        // Numbers are decimal, as a hex editor's offsets are not.
        {"a.igb dxt1 256 256 0x1000 .\n", not_a_number("0x1000", "0x1000 is 4096 in decimal")},
        {"a.igb dxt1 256 256 1000h .\n", not_a_number("1000h", "1000h is 4096 in decimal")},
        {"a.igb dxt1 256 256 4,096 .\n", not_a_number("4,096", kWriteDecimal)},
        {"a.igb dxt1 256 256 -4096 .\n", not_a_number("-4096", kWriteDecimal)},
        {"a.igb dxt1 256px 256 0 .\n", not_a_number("256px", kWriteDecimal)},
        {"a.igb dxt1 256 256 4294967296 .\n", not_a_number("4294967296", kUpTo)},
        {"a.igb dxt1 256 256 4096000000000 .\n", not_a_number("4096000000000", kUpTo)},
        {"a.igb ps2 8 8 0x400 0 .\n", not_a_number("0x400", "0x400 is 1024 in decimal")},
        {"a.igb ragb 8 8 4,096 .\n", not_a_number("4,096", kWriteDecimal)},
        // An offset copied from a hex editor, which shows leading zeros and letters.
        {"a.igb dxt1 256 256 00001000 .\n", not_a_number("00001000", maybe_hex("00001000", 4096))},
        {"a.igb dxt1 256 256 0001F400 .\n",
         not_a_number("0001F400", maybe_hex("0001F400", 128000))},
        {"a.igb dxt1 256 256 1F400 .\n", not_a_number("1F400", maybe_hex("1F400", 128000))},
        {"a.igb dxt1 0100 256 0 .\n", not_a_number("0100", maybe_hex("0100", 256))},
        {"a.igb dxt1 256 256 000000001000 .\n", not_a_number("000000001000", kWriteDecimal)},
        // The parse's own faults come first, then the numbers, then the shape.
        {"a.igb dxt1 0x10 8 0\n",
         kConfigured + "The line for a.igb has no space after its last field\n"},
        {"a.igb dxt1 0x10 8 .\n", not_a_number("0x10", "0x10 is 16 in decimal")},
        {"a.igb dxt5 65536 65536 0 .\n",
         unfollowable("gives mipmap level 0 the size 65536 x 65536, which needs more than "
                      "4294967295 bytes")},
        {"a.igb dxt1 8 8 0 4 4294967295 32 .\n",
         unfollowable("gives mipmap level 1 the size 4 x 4294967295, which needs more than "
                      "4294967295 bytes")},
        {"a.igb ps2 65536 65537 0 0 .\n",
         unfollowable("gives the size 65536 x 65537, which needs more than 4294967295 bytes")},
        {"a.igb ragb 32768 32768 0 .\n",
         unfollowable("gives the size 32768 x 32768, which needs more than 4294967295 bytes")},
        {"a.igb dxt1 .\n",
         unfollowable("lists no texture_width texture_height texture_offset triple")},
        {"a.igb dxt1 \n",
         unfollowable("lists no texture_width texture_height texture_offset triple")},
        {"a.igb dxt5 8 8 .\n",
         unfollowable("ends inside a texture_width texture_height texture_offset triple")},
        {"a.igb dxt1 8 8 0 4 4 .\n",
         unfollowable("ends inside a texture_width texture_height texture_offset triple")},
        {"a.igb dxt1 8 8 0 0 0 32 .\n", unfollowable("gives mipmap level 1 a width of 0")},
        {"a.igb dxt3 8 8 0 8 8 64 .\n",
         unfollowable("gives mipmap level 1 the width 8, which is not 8 halved one or more times")},
        {"a.igb dxt1 8 8 0 4 4 32 3 3 40 .\n",
         unfollowable("gives mipmap level 2 the width 3, which is not 4 halved one or more times")},
        {"a.igb dxt1 0 0 0 1 1 32 .\n",
         unfollowable("gives mipmap level 1 the width 1, which is not 0 halved one or more times")},
        {"a.igb ps2 8 8 0 64\n",
         unfollowable(
             "needs four fields: texture_width texture_height palette_offset texture_offset")},
        {"a.igb ps2 \n",
         unfollowable(
             "needs four fields: texture_width texture_height palette_offset texture_offset")},
        {"a.igb ragb 8 8 .\n",
         unfollowable("needs three fields: texture_width texture_height texture_offset")},
    };
    // Patterned bytes make a stray write into the IGB file show up wherever it lands.
    const std::string igb = pattern_bytes(4096, 3);
    write("a.igb", igb);
    // Nine bytes that are no image at all. The expected output is still the cfg fault, so the line
    // must be judged before the image's content.
    write("a.dds", "old image");
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.cfg);
        write("Texmonger.cfg", c.cfg);
        // Both directions must report the same fault: with -xdds the image would be written,
        // without it the IGB file would. Only the first list names its type; the loop takes its
        // element type from that one and converts the second to it.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-xdds", "a.igb", "a.dds"}, {"a.igb", "a.dds"}}) {
            const ToolRun run = texmonger(arguments);
            EXPECT_EQ(run.out, c.expected);
            // A cfg fault still ends with status 0, so the printed text alone tells it from a
            // successful run.
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(read("a.igb"), igb);
            EXPECT_EQ(read("a.dds"), "old image");
        }
    }
}

// Each case gives a different near miss between the arguments and the cfg, and checks that the
// advice names that mistake.
TEST_F(TableFaults, NotFoundSaysWhichMistakeItLooksLike) {
    struct NotFoundCase {
        std::string cfg;  // empty: no Texmonger.cfg at all
        // The last two are what the report prints as igb_name and dds_name, even when one of them
        // is really an option.
        std::vector<std::string> arguments;
        // Without its line break, which the comparison adds.
        std::string advice;
    };
    const std::string folder = folder_as_seen(folder_);
    // In the second case -xdds has just one name after it, so the run counts as a Compile with
    // "-xdds" as its IGB name. In the "my hero.igb" case the line's name ends at its first space,
    // leaving "my", so no line can match a name that holds a space.
    const std::vector<NotFoundCase> cases = {
        {"", {"-xdds", "hero.igb", "hero.dds"}, "There is no Texmonger.cfg in " + folder},
        {"hero.igb dxt1 8 8 0 .\n",
         {"-xdds", "hero.igb"},
         "To decompile, give -xdds and two names: Texmonger -xdds hero.igb image_filename"},
        {"hero.igb dxt1 8 8 0 .\n",
         {"hero.dds", "hero.igb"},
         "Texmonger.cfg has a line for hero.igb: the IGB name comes first"},
        {"hero.igb dxt1 8 8 0 .\n",
         {"Hero.igb", "hero.dds"},
         "Texmonger.cfg has a line for hero.igb; names must match exactly, case included"},
        {"hero.igb dxt1 8 8 0 .\n",
         {"game/hero.igb", "hero.dds"},
         "Texmonger.cfg has a line for hero.igb; give the name exactly as that line does"},
        {"my hero.igb dxt1 8 8 0 .\n",
         {"my hero.igb", "hero.dds"},
         "Texmonger.cfg has no line for my hero.igb"},
        {"\xEF\xBB\xBFhero.igb dxt1 8 8 0 .\n",
         {"sky.igb", "hero.dds"},
         "Texmonger.cfg has no line for sky.igb"},
    };
    for (const NotFoundCase& c : cases) {
        SCOPED_TRACE(c.advice);
        // Clears the cfg of the case before. Removing a file that is not there is no error, so the
        // first case passes through here too.
        std::filesystem::remove(path("Texmonger.cfg"));
        // No file and an empty file are different faults: an empty one is reported as having no
        // line for the name, as the test above expects.
        if (!c.cfg.empty()) write("Texmonger.cfg", c.cfg);
        const ToolRun run = texmonger(c.arguments);
        // Counting from the end covers both shapes. Of three arguments, 1 and 2 are the names; of
        // two, 0 and 1 are. Each case has at least two, so n - 2 cannot wrap round.
        const std::size_t n = c.arguments.size();
        EXPECT_EQ(run.out, not_found(c.arguments[n - 2], c.arguments[n - 1]) + c.advice + "\n");
    }
}

// UTF-16 text, as Notepad's "Unicode" saves it: a 0 byte beside each ASCII character.
std::string utf16(const std::string& text, bool big_endian) {
    // Adds no byte order mark, so callers put one in front when the case needs it. Right for ASCII
    // only, as each char becomes one 16-bit unit: 'h' gives 68 00, or 00 68 with `big_endian`.
    std::string bytes;
    for (const char c : text) {
        // The 0 byte is added as a char or by count, because a string literal would end at it and
        // add nothing.
        bytes += big_endian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return bytes;
}

// Texmonger.cfg as Notepad saves it by mistake: each way says how to save it, in both tools.
TEST_F(TableFaults, ACfgSavedWronglySaysHowToSaveIt) {
    // `advice` is the whole output of both Texmonger runs. `templates` may be empty, which skips
    // that run. `check` is only the start of the --check output, since a summary follows it.
    struct SavedCase {
        std::string file;   // the file's name
        std::string bytes;  // its content
        std::string image;  // the run's image name, for the not-found lines
        std::string advice;
        std::string templates;  // what texmonger-templates says
        std::string check;      // what --check says, before its summary
    };
    const std::string line = "hero.igb dxt1 8 8 0 .\r\n";
    // For UTF-16 this line is all that Texmonger prints: the not-found lines do not come before
    // it.
    const std::string utf16_fault = "Texmonger.cfg is saved as UTF-16; save it as UTF-8\n";
    const std::string txt_advice =
        "Texmonger.cfg.txt is there: rename it to Texmonger.cfg (Notepad adds .txt unless \"All "
        "files\" is chosen)\n";
    // Texmonger names the line inside the sentence, while --check puts the line number in front,
    // so the two texts cannot be shared.
    const std::string not_utf8 =
        "Line 1 of Texmonger.cfg is not UTF-8 text; save Texmonger.cfg "
        "as UTF-8\n";
    // UTF-16 has to be recognised without a byte order mark too, as the third case has none. In
    // the ANSI case the name's bytes E9 and C3 A9 differ, so the lookup fails first and the
    // encoding is offered as the cause.
    const std::vector<SavedCase> cases = {
        {"Texmonger.cfg.txt", line, "hero.dds", not_found("hero.igb", "hero.dds") + txt_advice,
         "Could not open Texmonger.cfg\n" + txt_advice,
         "Could not open Texmonger.cfg\n" + txt_advice},
        {"Texmonger.cfg", "\xFF\xFE" + utf16(line, false), "hero.dds", utf16_fault,
         "Texmonger.cfg line 1: " + utf16_fault, "Texmonger.cfg line 1: " + utf16_fault},
        {"Texmonger.cfg", utf16(line, false), "hero.dds", utf16_fault,
         "Texmonger.cfg line 1: " + utf16_fault, "Texmonger.cfg line 1: " + utf16_fault},
        {"Texmonger.cfg", "\xFE\xFF" + utf16(line, true), "hero.dds", utf16_fault,
         "Texmonger.cfg line 1: " + utf16_fault, "Texmonger.cfg line 1: " + utf16_fault},
        // An ANSI file: é is one byte, where the command line gives two.
        {"Texmonger.cfg", "h\xE9ros.igb dxt1 8 8 0 .\r\n", "h\xC3\xA9ros.dds",
         not_found("h\xC3\xA9ros.igb", "h\xC3\xA9ros.dds") + not_utf8, "",
         "Texmonger.cfg line 1: The line is not UTF-8 text; save Texmonger.cfg as UTF-8\n"},
    };
    for (const SavedCase& c : cases) {
        SCOPED_TRACE(c.file + " " + c.advice);
        // Both names are cleared, because a leftover Texmonger.cfg would hide the case where only
        // Texmonger.cfg.txt is there.
        std::filesystem::remove(path("Texmonger.cfg"));
        std::filesystem::remove(path("Texmonger.cfg.txt"));
        write(c.file, c.bytes);
        // Drops the four characters of ".dds" and puts ".igb" there, so hero.dds gives hero.igb.
        // This needs each image name to end in a four-character extension.
        const std::string igb = c.image.substr(0, c.image.size() - 4) + ".igb";
        write(igb, pattern_bytes(64, 5));
        EXPECT_EQ(texmonger({"-xdds", igb, c.image}).out, c.advice);
        EXPECT_EQ(texmonger({igb, c.image}).out, c.advice);
        // Empty in the ANSI case, where the plain templates run is left out.
        if (!c.templates.empty()) {
            EXPECT_EQ(templates({}).out, c.templates);
        }
        const ToolRun check = templates({"--check"});
        EXPECT_EQ(check.out.substr(0, c.check.size()), c.check);
        EXPECT_EQ(check.status, 1);
        std::filesystem::remove(path(igb));
    }
}

TEST_F(TableFaults, AnUnreadableCfgSaysWhy) {
    // The test depends on permission bits and on the exact words "Permission denied".
    if (windows_runner()) GTEST_SKIP() << "POSIX permissions";
    write("Texmonger.cfg", "a.igb dxt1 8 8 0 .\n");
    // No bits at all, so even the owner is refused. Only root could still read it, which is why
    // the run below goes through unprivileged().
    fs::permissions(path("Texmonger.cfg"), fs::perms::none);
    // When the tests run as root the tool runs as nobody, who must be able to enter and read the
    // folder. Otherwise the folder, not the cfg, would be what stops the run.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const ToolRun run = unprivileged({"-xdds", "a.igb", "a.dds"});
    EXPECT_EQ(run.out, kNotFound + "Texmonger.cfg in " + folder_as_seen(folder_) +
                           " cannot be read: Permission denied\n");
}

TEST_F(TableFaults, AFolderNamedLikeTheCfgSaysWhy) {
    fs::create_directory(path("Texmonger.cfg"));
    const ToolRun run = texmonger({"-xdds", "a.igb", "a.dds"});
    // Only the fixed start and the words before the reason are compared, as the reason itself is
    // left open here.
    EXPECT_EQ(run.out.substr(0, kNotFound.size()), kNotFound);
    EXPECT_NE(run.out.find("Texmonger.cfg in " + folder_as_seen(folder_) + " cannot be read: "),
              std::string::npos);
}

TEST_F(TableFaults, MissingCfgIsNotFound) {
    const ToolRun run = texmonger({"-xdds", "a.igb", "a.dds"});
    // Just the opening lines are compared; the advice for a missing file is covered in
    // NotFoundSaysWhichMistakeItLooksLike.
    EXPECT_EQ(run.out.substr(0, kNotFound.size()), kNotFound);
    EXPECT_FALSE(exists("a.dds"));
}

// The lookup stops at the first match: what follows it is never read.
TEST_F(TableFaults, LinesAfterTheMatchAndCrLfPlayNoPart) {
    write("a.igb", pattern_bytes(64, 4));
    const std::string header = test_images::dds_header("DXT1", 8, 8);
    const std::string kByteOrderMark = "\xEF\xBB\xBF";
    // Each cfg must lead to dxt1, 8 x 8, offset 16. The decoys would show: the second of two a.igb
    // lines has offset 0 and would copy other bytes, or holds 0x10 and would be a fault. A line
    // cut off after "16 " still works, because the space after the last field is there, and a plus
    // sign is accepted.
    for (const std::string& cfg : std::vector<std::string>{
             "a.igb dxt1 8 8 16 .\r\n\r\nbroken\r\n", "b.igb dxt5 8 8 0 .\na.igb dxt1 8 8 16 .\n\n",
             "a.igb dxt1 8 8 16 .\na.igb dxt1 8 8 0 .\n", "a.igb dxt1 8 8 16 .\x1a\n\nx",
             "a.igb dxt1 8 8 16 ", "a.igb DXT1 +8 8 +16 .\n",
             kByteOrderMark + "a.igb dxt1 8 8 16 .\n",
             "a.igb dxt1 8 8 16 .\na.igb dxt1 0x10 8 0 .\n"}) {
        SCOPED_TRACE(cfg);
        write("Texmonger.cfg", cfg);
        // An image left by the case before must not supply the header; it has to come from the
        // template.
        std::filesystem::remove(path("a.dds"));
        // The template's name is put together from the fields as they are written, so "+8" and "8"
        // give +88dxt1.dds, while the keyword is lower case even for DXT1.
        const std::string templ =
            cfg.find("+8 ") != std::string::npos ? "+88dxt1.dds" : "88dxt1.dds";
        write(templ, header);
        const ToolRun run = texmonger({"-xdds", "a.igb", "a.dds"});
        EXPECT_EQ(run.out, decompiled("a.igb", "a.dds"));
        // 8 x 8 texels are 2 x 2 blocks of 8 bytes, so 32 bytes, taken from offset 16.
        EXPECT_EQ(read("a.dds"), header + read("a.igb").substr(16, 32));
    }
}

// "0" alone is a number; only a longer field that starts with 0 looks like a hex editor's.
TEST_F(TableFaults, ZeroAloneIsANumber) {
    write("a.igb", pattern_bytes(64, 4));
    write("Texmonger.cfg", "a.igb dxt1 8 8 0 .\n");
    const std::string header = test_images::dds_header("DXT1", 8, 8);
    write("88dxt1.dds", header);
    ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.dds"}).out, decompiled("a.igb", "a.dds"));
    // The first 32 bytes of the IGB file, which shows that the 0 was used as an offset.
    EXPECT_EQ(read("a.dds"), header + read("a.igb").substr(0, 32));
}

// Several textures of one IGB file: a line may name its image after its final dot, and the
// line that names the run's image is the one used.
TEST_F(TableFaults, ALineThatNamesTheImageIsUsedForIt) {
    struct NamedCase {
        std::string cfg;
        std::string image;
        // Empty when the run has to fail on the chosen line.
        std::string used;  // the template whose header the new image got
    };
    // A line that names the image wins over an earlier line that names none. The dxt9 case shows
    // that this holds for a faulty line as well: the run reports it and does not fall back on the
    // good first line.
    const std::vector<NamedCase> cases = {
        {"a.igb dxt1 8 8 16 . sky.dds\na.igb dxt5 4 4 48 . skin.dds\n", "skin.dds", "44dxt5.dds"},
        {"a.igb dxt1 8 8 16 . sky.dds\na.igb dxt5 4 4 48 . skin.dds\n", "sky.dds", "88dxt1.dds"},
        // No line names it: the first line for the IGB file that names no image.
        {"a.igb dxt1 8 8 16 . sky.dds\na.igb dxt5 4 4 48 .\n", "other.dds", "44dxt5.dds"},
        {"a.igb dxt1 8 8 16 .\na.igb dxt5 4 4 48 . skin.dds\n", "skin.dds", "44dxt5.dds"},
        // After the first line for the IGB file, a broken line changes nothing.
        {"a.igb dxt1 8 8 16 .\nbroken\n\na.igb dxt5 4 4 48 . skin.dds\n", "skin.dds", "44dxt5.dds"},
        {"a.igb dxt1 8 8 16 .\na.igb dxt9 4 4 48 . skin.dds\n", "skin.dds", ""},
        // A ps2 line names its image the same way.
        {"a.igb dxt1 8 8 16 .\na.igb ps2 4 4 100 2000 . pal.dds\n", "pal.dds", "44.dds"},
    };
    // Large enough for the furthest range used, the ps2 texels at offset 2000.
    write("a.igb", pattern_bytes(4096, 4));
    // The templates differ in size or format, so the header that ends up in the new image tells
    // which line was followed.
    write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
    write("44dxt5.dds", test_images::dds_header("DXT5", 4, 4));
    write("44.dds", test_images::dds_header("ps2", 4, 4));
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.cfg + " | " + c.image);
        write("Texmonger.cfg", c.cfg);
        std::filesystem::remove(path(c.image));
        const ToolRun run = texmonger({"-xdds", "a.igb", c.image});
        if (c.used.empty()) {
            EXPECT_EQ(run.out,
                      "CFG file improperly setup\nThe line for a.igb has dxt9 where dxt1, "
                      "dxt3, dxt5, ps2, ragb, bgra or bgr belongs (lower or upper case)\n");
            continue;
        }
        EXPECT_EQ(run.out, decompiled("a.igb", c.image));
        // 128 bytes is the whole DDS header; the texels after it are not looked at here.
        EXPECT_EQ(read(c.image).substr(0, 128), read(c.used));
    }
}

// Two textures of one IGB file, decompiled, edited and compiled by their image names: each
// Compile changes its own texture's bytes only.
TEST_F(TableFaults, TwoTexturesOfOneIgbLeaveEachOthersBytesAlone) {
    const std::string igb = pattern_bytes(4096, 5);
    write("a.igb", igb);
    // The ranges lie apart: 32 bytes from 16 for the dxt1 texture, and 4 x 2 texels of 4 bytes, 32
    // again, from 1000.
    write("Texmonger.cfg", "a.igb dxt1 8 8 16 . sky.dds\na.igb ragb 4 2 1000 . skin.bmp\n");
    write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
    write("42.bmp", test_images::bmp_header(4, 2));
    ASSERT_EQ(texmonger({"-xdds", "a.igb", "sky.dds"}).out, decompiled("a.igb", "sky.dds"));
    ASSERT_EQ(texmonger({"-xdds", "a.igb", "skin.bmp"}).out, decompiled("a.igb", "skin.bmp"));
    // Header plus texels: 128 bytes for the DDS file, 54 for the BMP.
    EXPECT_EQ(read("sky.dds").size(), 128u + 32u);
    EXPECT_EQ(read("skin.bmp").size(), 54u + 32u);
    // A run of one repeated letter, and a different one for each image, shows whose texels landed
    // where.
    write("sky.dds", test_images::dds_header("DXT1", 8, 8) + std::string(32, 's'));
    write("skin.bmp", test_images::bmp_header(4, 2) + std::string(32, 'k'));
    ASSERT_EQ(texmonger({"a.igb", "sky.dds"}).out, compiled("a.igb", "sky.dds"));
    ASSERT_EQ(texmonger({"a.igb", "skin.bmp"}).out, compiled("a.igb", "skin.bmp"));
    // Built from the original bytes with just the two ranges replaced, so a change anywhere else
    // in the file fails the comparison.
    std::string expected = igb;
    expected.replace(16, 32, std::string(32, 's'));
    expected.replace(1000, 32, std::string(32, 'k'));  // swapped 'k's are 'k's
    EXPECT_EQ(read("a.igb"), expected);
}

}  // namespace
}  // namespace e2e
