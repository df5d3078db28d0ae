/*
 * Runs the dialogue on whole inputs held in a string and checks its answers and the exact text it
 * printed. Each row also fixes how far the dialogue got, since a prompt is printed before its
 * answer is read.
 */
#include "front/dialogue.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct DialogueCase {
    std::string input;
    // Counts a prompt whose answer never came: input "1" prints two, the second left unanswered,
    // while a refused first answer such as "2" prints one.
    int prompts;  // how many were printed
    bool valid;
    std::string mode_switch;
    std::string igb;
    std::string image;
};

TEST(RunDialogue, ReadsThreeAnswersFromOneStream) {
    // An answer need not end with its line or at a space: "1abc d" gives 1, then abc, then d. A
    // quote that is never closed takes the rest of the input as the IGB name, so the image prompt
    // finds nothing.
    const DialogueCase cases[] = {
        {"1 a.igb a.dds", 3, true, "-xdds", "a.igb", "a.dds"},
        {"0\n  b.igb\n\nb.bmp\n", 3, true, "", "b.igb", "b.bmp"},
        {"01 a b", 3, true, "-xdds", "a", "b"},
        {"  01  a.igb\ta.dds", 3, true, "-xdds", "a.igb", "a.dds"},
        {"-1 a.igb a.dds\n", 1, false, "", "", ""},
        {"1abc d", 3, true, "-xdds", "abc", "d"},
        {"1", 2, false, "-xdds", "", ""},
        {"0 \n\n", 2, false, "", "", ""},
        {"1 a.igb", 3, false, "-xdds", "a.igb", ""},
        {"0 a.igb \n", 3, false, "", "a.igb", ""},
        {"2 a b", 1, false, "", "", ""},
        {"-1", 1, false, "", "", ""},
        {"abc", 1, false, "", "", ""},
        {"", 1, false, "", "", ""},
        // Explorer's "Copy as path" quotes a name; a quoted one may hold spaces.
        {"1 \"hero.igb\" \"C:\\My Games\\hero.dds\"", 3, true, "-xdds", "hero.igb",
         "C:\\My Games\\hero.dds"},
        {"0\n\"a.igb\"\nb.dds\n", 3, true, "", "a.igb", "b.dds"},
        {"0 \"a.igb", 3, false, "", "a.igb", ""},
        {"0 \"\" b", 2, false, "", "", ""},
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
        const std::string prompts[] = {"Exporting DDS or BMP? (1) yes, (0) no : ",
                                       "Enter igb name: ", "Enter dds, bmp or png name: "};
        std::string printed;
        for (int i = 0; i < c.prompts; ++i) printed += prompts[i];
        EXPECT_EQ(out.str(), printed);
    }
}

}  // namespace
