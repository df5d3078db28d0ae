// The command line, the dialogue through a pipe and the end-of-run rule.
#include <sys/stat.h>

#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

const std::string kCfg = "a.igb dxt1 8 8 16 .\n";
const std::string kPrompts =
    "Exporting DDS or BMP? (1) yes, (0) no : Enter igb name: Enter dds, bmp or png name: ";
// A run with no terminal or console to read a key from asks for none.
const std::string kPause;
const std::string kHeader = test_images::dds_header("DXT1", 8, 8);

class CommandLine : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        igb_ = pattern_bytes(64, 1);
        write("Texmonger.cfg", kCfg);
        write("a.igb", igb_);
        write("88dxt1.dds", kHeader);
    }
    std::string level() const { return igb_.substr(16, 32); }
    std::string igb_;
};

TEST_F(CommandLine, OneOrFourArgumentsPrintUsageWithoutOpeningTheCfg) {
    // A FIFO would block an open for reading, so a run that opens the cfg never ends.
    std::filesystem::remove(path("Texmonger.cfg"));
    ASSERT_EQ(mkfifo(path("Texmonger.cfg").c_str(), 0600), 0);
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"b.igb"}, {"-xdds", "a.igb", "a.dds", "extra"}, {"1", "2", "3", "4", "5"}}) {
        SCOPED_TRACE(arguments.size());
        const ToolRun run = run_tool(folder_, arguments, "", 5);
        EXPECT_EQ(run.out, usage_text());
        EXPECT_EQ(run.status, 0);
    }
}

TEST_F(CommandLine, ThreeArgumentsDecompileAndCompile) {
    ToolRun run = texmonger({"-xdds", "a.igb", "a.dds"});
    EXPECT_EQ(run.out, decompiled("a.igb", "a.dds"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("a.dds"), read("88dxt1.dds") + level());

    write("b.dds", kHeader + std::string(32, 'L'));
    run = run_tool(folder_, {"a.igb", "b.dds"});
    EXPECT_EQ(run.out, compiled("a.igb", "b.dds"));
    EXPECT_EQ(read("a.igb"), igb_.substr(0, 16) + std::string(32, 'L') + igb_.substr(48));
}

TEST_F(CommandLine, OnlyTheExactSwitchDecompiles) {
    write("b.dds", test_images::headed(kHeader, std::string(160, 'z')));
    for (const std::string mode : {"-XDDS", "xdds", "-xdds ", ""}) {
        SCOPED_TRACE(mode);
        write("a.igb", igb_);
        const ToolRun run = texmonger({mode, "a.igb", "b.dds"});
        EXPECT_EQ(run.out, compiled("a.igb", "b.dds"));
        EXPECT_EQ(read("a.igb").substr(16, 32), std::string(32, 'z'));
    }
}

TEST_F(CommandLine, TwoArgumentsUseTheFirstAsBothSwitchAndIgbName) {
    write("Texmonger.cfg", "-xdds dxt1 8 8 16 .\n");
    write("-xdds", igb_);
    const ToolRun run = texmonger({"-xdds", "a.dds"});
    EXPECT_EQ(run.out, decompiled("-xdds", "a.dds"));
    EXPECT_EQ(read("a.dds"), read("88dxt1.dds") + level());
}

// A file dropped on the .exe alone: the usage text, then what else it needs.
TEST_F(CommandLine, OneFileAloneAsksForItsPair) {
    const std::string full = folder_as_seen(folder_) + (windows_runner() ? "\\" : "/") + "a.igb";
    for (const std::string& file : {std::string("a.igb"), full}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(texmonger({file}).out,
                  usage_text() +
                      "Texmonger needs an IGB file and its image: drop both together, or type "
                      "Texmonger " +
                      file + " image_filename\n");
    }
    EXPECT_EQ(texmonger({"missing.igb"}).out, usage_text());  // a word, not a file
}

TEST_F(CommandLine, DialogueThroughAPipe) {
    const std::string ok = kPrompts + decompiled("a.igb", "a.dds") + kPause;
    const std::string invalid =
        "Exporting DDS or BMP? (1) yes, (0) no : Not a valid entry.\nType 1 to decompile or 0 to "
        "compile\n" +
        kPause;
    const std::string after_first = "Exporting DDS or BMP? (1) yes, (0) no : Enter igb name: ";
    // How each answer is parsed is the dialogue's own table; here, one input per ending,
    // through a real pipe and to its end.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1\na.igb\na.dds\n", ok},
        {"2\n", invalid},
        {"y\n", invalid},
        {"", invalid},
        // Explorer's "Copy as path" quotes each name.
        {"1\n\"a.igb\"\n\"a.dds\"\n", ok},
        {"0", after_first + "Not a valid entry.\n" + kPause},
        {"1 a.igb", kPrompts + "Not a valid entry.\n" + kPause},
        {"0 a.igb\n", kPrompts + "Not a valid entry.\n" + kPause},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        std::filesystem::remove(path("a.dds"));
        const ToolRun run = texmonger({}, input);
        EXPECT_EQ(run.out, usage_text() + expected);
        EXPECT_EQ(run.status, 0);
    }
}

TEST_F(CommandLine, InteractiveCompileEndsWithThePause) {
    write("b.dds", test_images::headed(kHeader, std::string(160, 'q')));
    const ToolRun run = texmonger({}, "0 a.igb b.dds\n");
    EXPECT_EQ(run.out, usage_text() + kPrompts + compiled("a.igb", "b.dds") + kPause);
    EXPECT_EQ(read("a.igb").substr(16, 32), std::string(32, 'q'));
}

// Names are UTF-8 on Linux and reach Windows's file system as UTF-16: neither loses them.
TEST_F(CommandLine, NamesOutsideAsciiWork) {
    const std::string igb = "h\xC3\xA9ros-\xE9\x9B\xAA.igb";  // "héros-雪.igb"
    const std::string image = "\xC3\xA9t\xC3\xA9.dds";        // "été.dds"
    write("Texmonger.cfg", igb + " dxt1 8 8 16 .\n");
    write(igb, igb_);
    ToolRun run = texmonger({"-xdds", igb, image});
    EXPECT_EQ(run.out, decompiled(igb, image));
    EXPECT_EQ(read(image), read("88dxt1.dds") + level());
    write(image, kHeader + std::string(32, 'U'));
    run = texmonger({igb, image});
    EXPECT_EQ(run.out, compiled(igb, image));
    EXPECT_EQ(read(igb).substr(16, 32), std::string(32, 'U'));
}

TEST_F(CommandLine, AFaultWithArgumentsHasNoPause) {
    const ToolRun run = texmonger({"-xdds", "other.igb", "a.dds"});
    EXPECT_EQ(run.out,
              "\nTexmonger.cfg not configured properly \n"
              "Could not find the cfg file \n"
              "igb_name = other.igb dds_name = a.dds\n"
              "Texmonger.cfg has no line for other.igb\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(exists("a.dds"));
}

}  // namespace
}  // namespace e2e
