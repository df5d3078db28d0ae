#pragma once

#include <istream>
#include <ostream>
#include <string>

// The three answers of an interactive run, read from one stream of white-space-separated
// items: what is left on a line after one answer serves the next prompt.
struct DialogueAnswers {
    bool valid = false;       // false: the first answer was not 0 or 1, or no image name followed
                              // the IGB name
    bool bad_choice = false;  // the first answer was not 0 or 1
    std::string mode_switch;
    std::string igb;
    std::string image;
};

// Asks whether to export, then for the IGB and image names; a name in double quotes loses
// them and may hold spaces. A first answer that is no
// decimal integer, or missing, is not valid, and so is an IGB name that input ends after.
// Input that ends before the IGB name leaves both names empty.
[[nodiscard]] DialogueAnswers run_dialogue(std::istream& in, std::ostream& out);
