/*
 * Compiles the image lines of one IGB file as a single group and turns each line's result into its
 * report text. Lines whose image is missing are reported at once and stay out of the group; the
 * others get a job, and then the file is recovered before compile_group runs. The reports of lines
 * that pass their checks are made in the group's on_checked callback, and finish hands them over
 * or words a failure afterwards. Members and group lines share their indexes, which the later
 * lookups rely on.
 */
#include "front/igb_group_run.h"

#include <memory>
#include <optional>

#include "front/all_messages.h"
#include "front/line_run.h"
#include "front/messages.h"
#include "front/run_report.h"
#include "platform/paths.h"
#include "transfer/patch_group.h"

namespace {

// One line of the group, and what its report is made of.
struct Member {
    // The report is built from the image member, so image must stay declared before report. It
    // refers to the name inside the run's lines, which have to outlive the member.
    Member(std::size_t at, const std::string& igb, const std::string& image_name)
        : place(at), image(image_name), report(prepare_report(RunMode::Compile, igb, image)) {}
    std::size_t place;  // in the run's lines
    const std::string& image;
    RunReport report;
    GroupLine* line = nullptr;
    std::string done_text;  // its report once it is done, made before the first write
};

// A line that its checks let through: its report for when it is done.
void prepare_done_text(Member& member) {
    const GroupLine& line = *member.line;
    if (line.step != GroupStep::Checked && line.step != GroupStep::Unchanged) return;
    ReportText text;
    (void)print_outcome(text, member.report, member.image, line.outcome);
    member.done_text = text.str();
}

// The report of a line that the group tried, and its count.
void finish(Member& member, const IgbGroup& group, const std::vector<TableLine>& lines,
            std::size_t fault_number, AllCounts& counts, LineReports& reports) {
    const TableLine& table_line = lines[member.place];
    const GroupLine& line = *member.line;
    const std::string& image = table_line.parsed.image_name;
    ReportText text;
    switch (line.step) {
        case GroupStep::Waiting:
        case GroupStep::Checked:
        case GroupStep::Written:
            return;  // not begun: an interrupt came first
        case GroupStep::Stopped:
            print_warnings(text, member.report, line.outcome.warnings);
            print_skipped_stopped(text, image, group.igb, fault_number, group.partly_patched,
                                  line.wrote);
            ++counts.failed;
            break;
        case GroupStep::Patched:
        case GroupStep::Unchanged:
            ++counts.done;
            counts.done_lines.push_back(table_line.number);  // reserved for every line
            // The text was made earlier, so only a move is left to do once the file is written.
            reports.texts[member.place] = std::move(member.done_text);
            return;
        case GroupStep::Failed:
            (void)print_outcome(text, member.report, image, line.outcome);
            ++counts.failed;
            break;
    }
    reports.texts[member.place] = text.str();
}

}  // namespace

std::size_t compile_igb_lines(std::ostream& out, const std::vector<TableLine>& lines,
                              const std::vector<std::size_t>& members, AllCounts& counts,
                              LineReports& reports) {
    const std::string& igb = lines[members.front()].igb;
    std::vector<std::unique_ptr<Member>> made;
    IgbGroup group;
    group.igb = igb;
    group.waiting = notice_on(out);
    // The callback gets only the group's line, so the member is found by address. It holds made by
    // reference, as the members are added after this point.
    group.on_checked = [&made](const GroupLine& line) {
        for (const std::unique_ptr<Member>& member : made) {
            if (member->line == &line) prepare_done_text(*member);
        }
    };
    for (const std::size_t place : members) {
        const TableLine& table_line = lines[place];
        const std::string& image = table_line.parsed.image_name;
        // Counted before the image is looked for, so a missing image counts here as a texture but
        // as neither done nor failed.
        ++counts.textures;
        if (path_kind(image) == PathKind::Missing) {
            ReportText skipped;
            print_skipped_missing(skipped, image);
            reports.texts[place] = skipped.str();
            continue;
        }
        made.push_back(std::make_unique<Member>(place, igb, image));
        Member& member = *made.back();
        group.lines.push_back(std::make_unique<GroupLine>());
        member.line = group.lines.back().get();
        std::optional<TransferFault> unreadable;
        member.line->job =
            compile_job(table_line.parsed.entry, igb, image, notice_on(out), unreadable);
        // A line without a job stays in the group as Failed rather than being left out, so that
        // made and group.lines keep the same indexes.
        if (!member.line->job) {
            member.line->outcome.fault = std::move(unreadable);
            member.line->step = GroupStep::Failed;
        }
    }
    if (made.empty()) return 0;
    // A stopped Compile's old bytes go back before anything else touches the file; when they
    // cannot, every line of it says why.
    ReportText recovery;
    if (!recover_before_run(recovery, igb)) {
        for (const std::unique_ptr<Member>& member : made) {
            reports.texts[member->place] = recovery.str();
            ++counts.failed;
        }
        return 0;
    }
    out << recovery.str();
    if (const std::optional<TransferFault> fault = compile_group(group)) {
        for (const std::unique_ptr<Member>& member : made) {
            // Lines not yet tried take the group's fault; one that had already failed keeps its
            // own reason.
            if (member->line->step == GroupStep::Waiting) member->line->outcome.fault = fault;
            member->line->step = GroupStep::Failed;
        }
    }
    // The group names a line by its index in made, not in lines: with members 4, 7 and 9 and the
    // image of 7 missing, index 1 is place 9.
    const std::size_t fault_number =
        group.fault_line == IgbGroup::kNone ? 0 : lines[made[group.fault_line]->place].number;
    for (const std::unique_ptr<Member>& member : made) {
        finish(*member, group, lines, fault_number, counts, reports);
    }
    return group.interrupted_at == IgbGroup::kNone
               ? 0
               : lines[made[group.interrupted_at]->place].number;
}
