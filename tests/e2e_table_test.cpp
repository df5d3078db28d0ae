// Every Texmonger.cfg fault, printed exactly, with no file touched.
#include "e2e_support.h"

namespace e2e {
namespace {

const std::string kNoSpace =
    "\nTexmonger.cfg not configured properly \n\n There was no space found in the line \n"
    "igb_name = a.igb dds_name = a.dds\n";
const std::string kNotFound =
    "\nTexmonger.cfg not configured properly \nCould not find the cfg file \n"
    "igb_name = a.igb dds_name = a.dds\n";
const std::string kSetup = "CFG file improperly setup\n";
const std::string kConfigured = "CFG file improperly configured\n";
const std::string kOneOffset =
    "CFG file improperly configured. Only one offset allowed for a bmp\n";

std::string unfollowable(const std::string& what) {
    return kConfigured + "The line for a.igb " + what + "\n";
}

std::string hundred_fields() {
    std::string fields;
    for (int i = 0; i < 100; ++i) fields += "8 ";
    return fields;
}

struct FaultCase {
    std::string cfg;
    std::string expected;
};

class TableFaults : public ToolTest {};

TEST_F(TableFaults, EachFaultPrintsItsMessageAndTouchesNothing) {
    const std::vector<FaultCase> cases = {
        {"", kNotFound},
        {"b.igb dxt1 8 8 0 .\n", kNotFound},
        {"A.igb dxt1 8 8 0 .\ndir/a.igb dxt1 8 8 0 .\n", kNotFound},
        {"b.igb dxt1 8 8 0 .\n\x1a"
         "a.igb dxt1 8 8 0 .\n",
         kNotFound},
        {"\na.igb dxt1 8 8 0 .\n", kNoSpace},
        {"other\na.igb dxt1 8 8 0 .\n", kNoSpace},
        {" a.igb dxt1 8 8 0 .\n", kNoSpace},
        {"a.igb  dxt1 8 8 0 .\n", kSetup},
        {"a.igb dxt1\n", kSetup},
        {"a.igb Dxt1 8 8 0 .\n", kSetup},
        {"a.igb dxt2 8 8 0 .\n", kSetup},
        {"a.igb dxt1 8 8 0\n", kConfigured},
        {"a.igb dxt1 8  8 0 .\n", kConfigured},
        {"a.igb dxt1 8 8 0 . x\n", kConfigured},
        {"a.igb dxt1 " + hundred_fields() + ".\n", kConfigured},
        {"a.igb ragb 8 8 0 16 .\n", kOneOffset},
        {"a.igb ragb 8 8 0 . \n", kOneOffset},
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
    const std::string igb = pattern_bytes(4096, 3);
    write("a.igb", igb);
    write("a.dds", "old image");
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.cfg);
        write("Texmonger.cfg", c.cfg);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-xdds", "a.igb", "a.dds"}, {"a.igb", "a.dds"}}) {
            const ToolRun run = texmonger(arguments);
            EXPECT_EQ(run.out, c.expected);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(read("a.igb"), igb);
            EXPECT_EQ(read("a.dds"), "old image");
        }
    }
}

TEST_F(TableFaults, MissingCfgIsNotFound) {
    const ToolRun run = texmonger({"-xdds", "a.igb", "a.dds"});
    EXPECT_EQ(run.out, kNotFound);
    EXPECT_FALSE(exists("a.dds"));
}

// The lookup stops at the first match: what follows it is never read.
TEST_F(TableFaults, LinesAfterTheMatchAndCrLfPlayNoPart) {
    write("a.igb", pattern_bytes(64, 4));
    write("88dxt1.dds", pattern_bytes(128, 5));
    for (const std::string cfg :
         {"a.igb dxt1 8 8 16 .\r\n\r\nbroken\r\n", "b.igb dxt5 8 8 0 .\na.igb dxt1 8 8 16 .\n\n",
          "a.igb dxt1 8 8 16 .\na.igb dxt1 8 8 0 .\n", "a.igb dxt1 8 8 16 .\x1a\n\nx",
          "a.igb dxt1 8 8 16 ", "a.igb DXT1 0008 8 16px .\n"}) {
        SCOPED_TRACE(cfg);
        write("Texmonger.cfg", cfg);
        std::filesystem::remove(path("a.dds"));
        const std::string templ =
            cfg.find("0008") != std::string::npos ? "00088dxt1.dds" : "88dxt1.dds";
        write(templ, pattern_bytes(128, 5));
        const ToolRun run = texmonger({"-xdds", "a.igb", "a.dds"});
        EXPECT_EQ(run.out, decompiled("a.igb", "a.dds"));
        EXPECT_EQ(read("a.dds"), pattern_bytes(128, 5) + read("a.igb").substr(16, 32));
    }
}

}  // namespace
}  // namespace e2e
