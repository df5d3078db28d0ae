/*
 * Builds the sentences of a finished run ahead of time and prints them later. prepare_report puts
 * the names in; print_warnings and print_final_report then send only ready strings and plain
 * numbers to the stream. The counts are not known when the texts are made, so the shortfall
 * sentence is kept in pieces that go around them.
 */
#include "front/run_report.h"

#include "front/messages.h"

RunReport prepare_report(RunMode mode, const std::string& igb, const std::string& image) {
    RunReport report;
    report.palette_alpha =
        "Warning: every colour of " + image + "'s palette has alpha 255, but " + igb +
        "'s palette had other alpha values; an image editor may have dropped them";
    report.shortfall_start = "Warning: " + image + " has ";
    // Slot 0 is for a count of exactly 1 and slot 1 for every other count; print_warnings must
    // index by the same rule.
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
    // The mode matters only here; afterwards the unchanged flag alone picks the closing line.
    report.done = mode == RunMode::Decompile ? "Decompiled " + igb + " to " + image
                                             : "Compiled " + igb + " with " + image;
    report.unchanged = igb + " already holds " + image;
    return report;
}

void print_warnings(std::ostream& out, const RunReport& report, const RouteWarnings& warnings) {
    if (warnings.palette_alpha_dropped) {
        print_line(out, "");
        print_line(out, report.palette_alpha);
    }
    // Each count picks its own form: 1 colour and 3 texels give "Warning: a.dds has 1 colour that
    // a.igb's palette cannot hold; 3 texels took the nearest palette colour". With no colour
    // missing, texels_nearest is not looked at.
    if (warnings.colours_not_held != 0) {
        print_line(out, "");
        // Numbers go to the stream as they are: no text is built for them.
        out << report.shortfall_start << warnings.colours_not_held
            << report.shortfall_middle[warnings.colours_not_held == 1 ? 0 : 1]
            << warnings.texels_nearest;
        print_line(out, report.shortfall_end[warnings.texels_nearest == 1 ? 0 : 1]);
    }
    if (warnings.alpha_dropped) {
        print_line(out, "");
        print_line(out, report.alpha_dropped);
    }
    if (warnings.transparent_colours_dropped) {
        print_line(out, "");
        print_line(out, report.transparent_black);
    }
}

void print_final_report(std::ostream& out, const RunReport& report, bool unchanged) {
    print_line(out, "");
    print_line(out, unchanged ? report.unchanged : report.done);
    print_line(out, "");
}
