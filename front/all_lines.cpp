/*
 * Prints finished reports in order, keeping in `printed` where the next call resumes.
 */
#include "front/all_lines.h"

void LineReports::print_ready(std::ostream& out, bool all) {
    for (; printed < texts.size() && texts[printed]; ++printed) out << *texts[printed];
    // `printed` stays at the gap, so a call with `all` has to be the last.
    for (std::size_t i = printed; all && i < texts.size(); ++i) {
        if (texts[i]) out << *texts[i];
    }
    out.flush();
}
