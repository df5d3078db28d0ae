/*
 * Fills in what depends on a transfer's direction and leaves the block list empty, so a plan fresh
 * from here moves no bytes yet.
 */
#include "transfer/transfer_plan.h"

#include "table/texture_table.h"

TransferPlan decompile_plan(const std::string& igb, const std::string& image,
                            const std::string& template_name, const ImageExpectation& expected) {
    TransferPlan plan;
    plan.mode = RunMode::Decompile;
    plan.igb = igb;
    plan.image = image;
    plan.template_name = template_name;
    plan.expected = expected;
    // Must come after the copy above, which would overwrite it: a caller's 5 levels become 1 in
    // the plan.
    plan.expected.levels = 1;
    plan.guarded = {{template_name, FileRole::Template},
                    {igb, FileRole::IgbFile},
                    {kTextureTableName, FileRole::TextureTable}};
    return plan;
}

TransferPlan compile_plan(const std::string& igb, const std::string& image,
                          const ImageExpectation& expected) {
    TransferPlan plan;
    plan.mode = RunMode::Compile;
    plan.igb = igb;
    plan.image = image;
    plan.expected = expected;
    plan.guarded = {{igb, FileRole::IgbFile}};
    return plan;
}
