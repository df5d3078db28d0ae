#pragma once

#include <string_view>

#include "transfer/run_mode.h"

inline constexpr std::string_view kDecompileSwitch = "-xdds";

// Decompile exactly when the mode switch is "-xdds", byte for byte; anything else compiles.
inline RunMode run_mode_of(std::string_view mode_switch) {
    return mode_switch == kDecompileSwitch ? RunMode::Decompile : RunMode::Compile;
}
