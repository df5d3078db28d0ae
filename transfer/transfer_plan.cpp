#include "transfer/transfer_plan.h"

#include "table/texture_table.h"

TransferPlan decompile_plan(const std::string& igb, const std::string& image,
                            const std::string& template_name) {
    TransferPlan plan;
    plan.target_kind = TargetKind::NewImage;
    plan.target = image;
    plan.image = image;
    plan.igb = igb;
    plan.guarded = {{template_name, FileRole::Template},
                    {igb, FileRole::IgbFile},
                    {kTextureTableName, FileRole::TextureTable}};
    plan.sources = {{igb}, {template_name}};
    return plan;
}

TransferPlan compile_plan(const std::string& igb, const std::string& image) {
    TransferPlan plan;
    plan.target_kind = TargetKind::PatchedIgb;
    plan.target = igb;
    plan.image = image;
    plan.igb = igb;
    plan.guarded = {{igb, FileRole::IgbFile}};
    plan.sources = {{image}};
    return plan;
}

void copy_template_header(TransferPlan& plan, std::uint64_t bytes) {
    plan.copies.push_back({kTemplateSource, 0, 0, bytes});
}
