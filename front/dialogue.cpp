#include "front/dialogue.h"

#include "front/messages.h"
#include "front/run_mode.h"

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
    const bool igb_read = static_cast<bool>(in >> answers.igb);
    print_prompt(out, kImagePrompt);
    // Input that ends after the IGB name leaves no image to write: not a valid entry.
    if (!(in >> answers.image) && igb_read) {
        answers.valid = false;
    }
    return answers;
}
