#include "transfer/transfer_plan.h"

TransferPlan decompile_plan(const std::string& igb, const std::string& image,
                            const std::string& template_name, const ImageExpectation& expected,
                            std::uint64_t usual_data_start) {
    TransferPlan plan;
    plan.direction = TransferDirection::Decompile;
    plan.igb = igb;
    plan.image = image;
    plan.template_name = template_name;
    plan.expected = expected;
    plan.usual_data_start = usual_data_start;
    return plan;
}

TransferPlan compile_plan(const std::string& igb, const std::string& image,
                          const ImageExpectation& expected, std::uint64_t usual_data_start) {
    TransferPlan plan;
    plan.direction = TransferDirection::Compile;
    plan.igb = igb;
    plan.image = image;
    plan.expected = expected;
    plan.usual_data_start = usual_data_start;
    return plan;
}
