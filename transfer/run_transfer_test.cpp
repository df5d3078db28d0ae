#include "transfer/run_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/interrupts.h"
#include "tests/temp_folder.h"

namespace {

// The route's steps, in the order the engine calls them.
enum class Step { Replaced, Header, Copies, Prepare, None };

// A route that makes its image's bytes in memory, as the PNG routes do, and can fail at any
// step; it notes which steps it was asked for.
class MadeBytesRoute final : public ImageRoute {
public:
    explicit MadeBytesRoute(Step failing) : failing_(failing) {}
    mutable std::vector<Step> called;  // the test's record, which check_replaced adds to too

    [[nodiscard]] std::optional<TransferFault> check_replaced(
        const TransferPlan& plan) const override {
        return answer(Step::Replaced, plan);
    }
    [[nodiscard]] std::optional<TransferFault> read_header(const TransferPlan& plan,
                                                           CheckedTransfer&) override {
        return answer(Step::Header, plan);
    }
    // This step returns nothing, so a failure here could not reach the engine; that is why
    // kStepCases has no row for Step::Copies.
    void list_copies(const TransferPlan& plan, CheckedTransfer& checked) override {
        (void)answer(Step::Copies, plan);
        // Lists the plan's real blocks, so that the engine's length check has something to measure
        // before prepare.
        list_block_copies(plan, checked);
    }
    [[nodiscard]] std::optional<TransferFault> prepare(const TransferPlan& plan,
                                                       CheckedTransfer& checked) override {
        warnings.alpha_dropped = true;  // found before the step can fail
        // A new image is written from its first byte, while a Compile patches at the block's own
        // place.
        const std::uint64_t to = plan.mode == RunMode::Decompile ? 0 : plan.blocks[0].igb_offset;
        // The copy points into made_, so the route has to outlive the run.
        checked.copies = {memory_copy(made_.data(), to, made_.size())};
        return answer(Step::Prepare, plan);
    }

private:
    // Records the step before deciding whether it fails, so the failing step is the last one in
    // called. The kind of fault is not compared in the tests.
    std::optional<TransferFault> answer(Step step, const TransferPlan& plan) const {
        called.push_back(step);
        if (step != failing_) return std::nullopt;
        return fault_of(TransferFaultKind::DamagedPng, plan.image);
    }
    Step failing_;
    std::vector<unsigned char> made_ = {'M', 'A', 'D', 'E'};
};

class RunTransfer : public test_files::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Each digit equals its own offset, which shows at a glance which bytes a patch has
        // touched.
        write("a.igb", "0123456789");
        write("old.png", "\x89PNG\r\n\x1a\nold");
        write("pic.png", "\x89PNG\r\n\x1a\npicture");
    }
    std::string name(const char* file) const { return path(file).string(); }
    // MadeBytesRoute never looks at these values.
    ImageExpectation expected() const { return ImageExpectation{TextureFormat::Bgra, 1, 1, 1}; }
};

struct StepCase {
    Step failing;
    std::vector<Step> called;  // in order, up to the one that fails
};

// Step::None is never passed to answer, so its row runs through every step.
const StepCase kStepCases[] = {
    {Step::None, {Step::Replaced, Step::Header, Step::Copies, Step::Prepare}},
    {Step::Replaced, {Step::Replaced}},
    {Step::Header, {Step::Replaced, Step::Header}},
    {Step::Prepare, {Step::Replaced, Step::Header, Step::Copies, Step::Prepare}},
};

TEST_F(RunTransfer, ADecompileWritesTheRoutesBytesOnlyWhenNoStepFailed) {
    for (const StepCase& row : kStepCases) {
        SCOPED_TRACE(static_cast<int>(row.failing));
        TransferPlan plan = decompile_plan(name("a.igb"), name("old.png"), "", expected());
        plan.blocks = {{2, 0, 4}};  // read from the IGB file: its length is checked
        MadeBytesRoute route(row.failing);
        const TransferOutcome outcome = run_transfer(plan, route);
        release_interrupts();
        EXPECT_EQ(route.called, row.called);
        EXPECT_EQ(outcome.fault.has_value(), row.failing != Step::None);
        // On success the new image replaces the old one whole: MADE is shorter, and no tail of the
        // old bytes may remain.
        EXPECT_EQ(read("old.png"), row.failing == Step::None ? "MADE" : "\x89PNG\r\n\x1a\nold");
        // The route's warnings travel with the outcome, a fault or not.
        EXPECT_EQ(outcome.warnings.alpha_dropped,
                  row.failing == Step::None || row.failing == Step::Prepare);
        // The first row succeeds and overwrites the image, so the later rows need the old bytes
        // back.
        write("old.png", "\x89PNG\r\n\x1a\nold");
    }
}

TEST_F(RunTransfer, ACompilePatchesTheRoutesBytesOnlyWhenNoStepFailed) {
    for (const StepCase& row : kStepCases) {
        if (row.failing == Step::Replaced) continue;  // a Compile replaces no image
        SCOPED_TRACE(static_cast<int>(row.failing));
        TransferPlan plan = compile_plan(name("a.igb"), name("pic.png"), expected());
        // Covers bytes 3 to 6, so a success turns 0123456789 into 012MADE789 with the length
        // unchanged.
        plan.blocks = {{3, 0, 4}};
        MadeBytesRoute route(row.failing);
        const TransferOutcome outcome = run_transfer(plan, route);
        release_interrupts();
        std::vector<Step> called(row.called.begin() + 1, row.called.end());
        EXPECT_EQ(route.called, called);
        EXPECT_EQ(read("a.igb"), row.failing == Step::None ? "012MADE789" : "0123456789");
        write("a.igb", "0123456789");
    }
}

TEST_F(RunTransfer, BlocksPastTheIgbFilesEndStopBeforeTheRoutePrepares) {
    for (const RunMode mode : {RunMode::Decompile, RunMode::Compile}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TransferPlan plan = mode == RunMode::Decompile
                                ? decompile_plan(name("a.igb"), name("old.png"), "", expected())
                                : compile_plan(name("a.igb"), name("pic.png"), expected());
        plan.blocks = {{8, 0, 4}};  // ends 2 bytes past the file
        MadeBytesRoute route(Step::None);
        const TransferOutcome outcome = run_transfer(plan, route);
        release_interrupts();
        // Stops the test here if there is no fault, because the next check dereferences it.
        ASSERT_TRUE(outcome.fault);
        EXPECT_EQ(outcome.fault->kind, TransferFaultKind::TooShort);
        // The length check sits between list_copies and prepare, so Copies must be the last step
        // recorded.
        EXPECT_EQ(route.called.back(), Step::Copies);
        EXPECT_EQ(read("a.igb"), "0123456789");
        EXPECT_EQ(read("old.png"), "\x89PNG\r\n\x1a\nold");
    }
}

}  // namespace
