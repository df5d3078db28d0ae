#include "front/dialogue.h"

#include "front/messages.h"
#include "front/mode_switch.h"

namespace {

// One word, or a name in double quotes as Explorer's "Copy as path" gives it: the quotes
// are no part of it, and spaces inside them are.
bool read_name(std::istream& in, std::string& name) {
    if (!(in >> std::ws)) return false;
    if (in.peek() != '"') return static_cast<bool>(in >> name);
    in.get();
    std::getline(in, name, '"');
    return !name.empty();
}

}  // namespace

DialogueAnswers run_dialogue(std::istream& in, std::ostream& out) {
    DialogueAnswers answers;
    print_prompt(out, kModePrompt);
    long long exporting = -1;
    // Reads leading digits only: "1abc" answers 1 and leaves "abc" for the next prompt.
    if (!(in >> exporting) || (exporting != 0 && exporting != 1)) {
        answers.bad_choice = true;
        return answers;
    }
    answers.valid = true;
    answers.mode_switch = exporting == 1 ? std::string(kDecompileSwitch) : std::string();
    print_prompt(out, kIgbPrompt);
    // Input that ends before both names are read leaves nothing to run: not a valid entry.
    if (!read_name(in, answers.igb)) {
        answers.valid = false;
        return answers;
    }
    print_prompt(out, kImagePrompt);
    if (!read_name(in, answers.image)) {
        answers.valid = false;
    }
    return answers;
}
