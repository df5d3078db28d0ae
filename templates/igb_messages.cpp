/*
 * Holds the wording of messages about IGB files and the cfg. The refusals are returned as text for
 * the caller to print, while the reports on the cfg go straight to the given stream. Where a
 * system error is at hand, its reason is added after the line.
 */
#include "templates/igb_messages.h"

#include "front/messages.h"
#include "platform/file_stream.h"
#include "table/texture_table.h"

namespace {

const char* const kByHand = "; write its Texmonger.cfg lines by hand";

// When the system has no text for the error, the line stands alone, without a dangling colon.
std::string with_reason(const std::string& line, int error) {
    const std::string reason = system_reason(error);
    return reason.empty() ? line : line + ": " + reason;
}

}  // namespace

std::string igb_refusal(const std::string& igb, const IgbListing& listing) {
    switch (listing.outcome) {
        case IgbOutcome::Read:
            return {};
        case IgbOutcome::CouldNotOpen:
            return with_reason("Could not open " + igb, listing.system_error);
        case IgbOutcome::NotIgb:
            return igb + " is not an IGB file";
        case IgbOutcome::Damaged:
            return igb + " is damaged: " + listing.damage + " at byte " +
                   std::to_string(listing.damage_at) + kByHand;
        case IgbOutcome::Version:
            return igb + " is IGB version " + std::to_string(listing.version) +
                   ", which texmonger-templates cannot read" + kByHand;
    }
    // Reached only by a value that no case names. The switch has no default, so a compiler can
    // warn of an outcome left out, which would otherwise return the empty text that means the file
    // was read.
    return {};
}

std::string igb_name_refusal(const std::string& igb) {
    return igb + ": a Texmonger.cfg line cannot name a file whose name holds a space; rename it";
}

void print_lines_added(std::ostream& out, std::size_t count) {
    print_line(out, "Added " + std::to_string(count) + " lines to " + kTextureTableName);
}

void print_cfg_not_read(std::ostream& out, int error) {
    print_line(out, with_reason(std::string("Could not read ") + kTextureTableName, error));
}

void print_cfg_not_written(std::ostream& out, int error) {
    print_line(out, with_reason(std::string("Could not write ") + kTextureTableName, error) +
                        "; it is as it was");
}
