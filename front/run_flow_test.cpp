#include "front/run_flow.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/image_bytes.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

int g_pauses = 0;
void count_pause() { ++g_pauses; }

// Runs in a temp folder of its own, as the flow opens Texmonger.cfg in the current one.
class RunFlow : public test_files::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        previous_ = fs::current_path();
        fs::current_path(folder_);
        std::ofstream("Texmonger.cfg") << "a.igb dxt1 4 4 0 .\nbad.igb dxt9 4 4 0 .\n";
        std::ofstream("a.igb", std::ios::binary) << std::string(8, 'i');
        std::ofstream("44dxt1.dds", std::ios::binary) << test_images::dds_header("DXT1", 4, 4);
        g_pauses = 0;
    }
    void TearDown() override {
        fs::current_path(previous_);
        TempFolderTest::TearDown();
    }
    std::string run(const std::vector<std::string>& arguments, const std::string& input = "",
                    bool alone = false) {
        std::istringstream in(input);
        std::ostringstream out;
        run_texmonger(arguments, RunConsole{in, out, count_pause, alone});
        return out.str();
    }
    fs::path previous_;
};

struct FlowCase {
    std::vector<std::string> arguments;
    std::string input;
    int pauses;
    std::string ending;  // how the output ends
    bool alone = false;  // the program alone on its console
};

// The end-of-run rule: the pause exactly once in an interactive run, after every ending.
TEST_F(RunFlow, PausesOnceExactlyWhenInteractive) {
    const std::vector<FlowCase> cases = {
        {{}, "1 a.igb a.dds", 1, "Decompiled a.igb to a.dds\n\nPress a key to quit\n"},
        {{},
         "7",
         1,
         "Not a valid entry.\nType 1 to decompile or 0 to compile\nPress a key to quit\n"},
        {{},
         "",
         1,
         "Not a valid entry.\nType 1 to decompile or 0 to compile\nPress a key to quit\n"},
        {{}, "1 bad.igb a.dds", 1, "(lower or upper case)\nPress a key to quit\n"},
        {{}, "0 a.igb missing.dds", 1, "such file or directory\nPress a key to quit\n"},
        {{"-xdds", "a.igb", "a.dds"}, "", 0, "Decompiled a.igb to a.dds\n\n"},
        {{"-xdds", "bad.igb", "a.dds"}, "", 0, "(lower or upper case)\n"},
        {{"a.igb", "missing.dds"},
         "",
         0,
         "Could not open missing.dds\nNo such file or directory\n"},
        {{"one"},
         "",
         0,
         "(eg. 256256dxt1.dds) \ntexmonger-templates writes the templates that DDS and BMP images "
         "need\n"},
        // Alone on its console (a double-click, a file dropped on the .exe), every run
        // pauses, so its last message can be read; an interactive one still pauses once.
        {{"one"}, "", 1, "that DDS and BMP images need\nPress a key to quit\n", true},
        {{"-xdds", "a.igb", "a.dds"},
         "",
         1,
         "Decompiled a.igb to a.dds\n\nPress a key to quit\n",
         true},
        {{"a.igb", "missing.dds"}, "", 1, "No such file or directory\nPress a key to quit\n", true},
        {{}, "1 a.igb a.dds", 1, "Decompiled a.igb to a.dds\n\nPress a key to quit\n", true},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.input + " / " + std::to_string(c.arguments.size()) + " arguments" +
                     (c.alone ? ", alone" : ""));
        g_pauses = 0;
        const std::string out = run(c.arguments, c.input, c.alone);
        EXPECT_EQ(g_pauses, c.pauses);
        ASSERT_GE(out.size(), c.ending.size()) << out;
        EXPECT_EQ(out.substr(out.size() - c.ending.size()), c.ending);
    }
}

}  // namespace
