#include "front/dialogue.h"

#include "front/messages.h"
#include "front/mode_switch.h"

DialogueAnswers run_dialogue(std::istream& in, std::ostream& out) {
    DialogueAnswers answers;
    print_prompt(out, kModePrompt);
    long long exporting = -1;
    // Reads leading digits only: "1abc" answers 1 and leaves "abc" for the next prompt.
    if (!(in >> exporting) || (exporting != 0 && exporting != 1)) {
        return answers;
    }
    answers.valid = true;
    answers.mode_switch = exporting == 1 ? std::string(kDecompileSwitch) : std::string();
    print_prompt(out, kIgbPrompt);
    // Input that ends before both names are read leaves nothing to run: not a valid entry.
    if (!(in >> answers.igb)) {
        answers.valid = false;
        return answers;
    }
    print_prompt(out, kImagePrompt);
    if (!(in >> answers.image)) {
        answers.valid = false;
    }
    return answers;
}
