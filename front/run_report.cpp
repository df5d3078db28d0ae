#include "front/run_report.h"

#include "front/messages.h"

RunReport prepare_report(RunMode mode, const std::string& igb, const std::string& image) {
    RunReport report;
    report.palette_alpha =
        "Warning: every colour of " + image + "'s palette has alpha 255, but " + igb +
        "'s palette had other alpha values; an image editor may have dropped them";
    report.shortfall_start = "Warning: " + image + " has ";
    for (const bool one : {true, false}) {
        const char* s = one ? "" : "s";
        report.shortfall_middle[one ? 0 : 1] =
            std::string(" colour") + s + " that " + igb + "'s palette cannot hold; ";
        report.shortfall_end[one ? 0 : 1] =
            std::string(" texel") + s + " took the nearest palette colour";
    }
    report.transparent_black = "Warning: every transparent texel of " + image + " is black, but " +
                               igb + "'s were not; an image editor may have dropped their colours";
    report.alpha_dropped = "Warning: " + image + " has texels that are not opaque, but " + igb +
                           "'s texture holds no alpha; their alpha is dropped";
    report.done = mode == RunMode::Decompile ? "Decompiled " + igb + " to " + image
                                             : "Compiled " + igb + " with " + image;
    report.unchanged = igb + " already holds " + image;
    return report;
}

void print_warnings(std::ostream& out, const RunReport& report, const TransferOutcome& outcome) {
    if (outcome.palette_alpha_dropped) {
        print_line(out, "");
        print_line(out, report.palette_alpha);
    }
    if (outcome.colours_not_held != 0) {
        print_line(out, "");
        // Numbers go to the stream as they are: no text is built for them.
        out << report.shortfall_start << outcome.colours_not_held
            << report.shortfall_middle[outcome.colours_not_held == 1 ? 0 : 1]
            << outcome.texels_nearest;
        print_line(out, report.shortfall_end[outcome.texels_nearest == 1 ? 0 : 1]);
    }
    if (outcome.alpha_dropped) {
        print_line(out, "");
        print_line(out, report.alpha_dropped);
    }
    if (outcome.transparent_colours_dropped) {
        print_line(out, "");
        print_line(out, report.transparent_black);
    }
}

void print_final_report(std::ostream& out, const RunReport& report, bool unchanged) {
    print_line(out, "");
    print_line(out, unchanged ? report.unchanged : report.done);
    print_line(out, "");
}
