#include "front/dialogue.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct DialogueCase {
    std::string input;
    bool valid;
    std::string mode_switch;
    std::string igb;
    std::string image;
};

TEST(RunDialogue, ReadsThreeAnswersFromOneStream) {
    const DialogueCase cases[] = {
        {"1 a.igb a.dds", true, "-xdds", "a.igb", "a.dds"},
        {"0\n  b.igb\n\nb.bmp\n", true, "", "b.igb", "b.bmp"},
        {"01 a b", true, "-xdds", "a", "b"},
        {"1abc d", true, "-xdds", "abc", "d"},
        {"1", true, "-xdds", "", ""},
        {"2 a b", false, "", "", ""},
        {"-1", false, "", "", ""},
        {"abc", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const DialogueCase& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        std::ostringstream out;
        const DialogueAnswers answers = run_dialogue(in, out);
        EXPECT_EQ(answers.valid, c.valid);
        EXPECT_EQ(answers.mode_switch, c.mode_switch);
        EXPECT_EQ(answers.igb, c.igb);
        EXPECT_EQ(answers.image, c.image);
        EXPECT_EQ(out.str(), c.valid ? "Exporting DDS or BMP? (1) yes, (0) no : Enter igb name: "
                                       "Enter dds or bmp name: "
                                     : "Exporting DDS or BMP? (1) yes, (0) no : ");
    }
}

}  // namespace
