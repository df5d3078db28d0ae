#include "transfer/transfer_plan.h"

TransferPlan decompile_plan(const std::string& igb, const std::string& image,
                            const std::string& template_name, const ImageExpectation& expected) {
    TransferPlan plan;
    plan.direction = TransferDirection::Decompile;
    plan.igb = igb;
    plan.image = image;
    plan.template_name = template_name;
    plan.expected = expected;
    plan.expected.levels = 1;
    return plan;
}

TransferPlan compile_plan(const std::string& igb, const std::string& image,
                          const ImageExpectation& expected) {
    TransferPlan plan;
    plan.direction = TransferDirection::Compile;
    plan.igb = igb;
    plan.image = image;
    plan.expected = expected;
    return plan;
}
