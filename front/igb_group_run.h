#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "front/all_lines.h"
#include "table/texture_table.h"

// A run over every line compiles the lines of one IGB file together (transfer/patch_group.h),
// each line's report the single run's own: its warnings, then its refusal, "Compiled" or
// "already holds", in cfg order once the file is written. An undo file found and put back,
// and a wait for the IGB file or an image that another program holds, are printed on `out`
// as they happen, before them.
//
// `members` are the places in `lines` of every line of the file that names an image, in cfg
// order; each gets its report in `reports`, except a line that an interrupt left unbegun.
// Returns the number of the line at which an interrupt stopped the file, or 0.
std::size_t compile_igb_lines(std::ostream& out, const std::vector<TableLine>& lines,
                              const std::vector<std::size_t>& members, AllCounts& counts,
                              LineReports& reports);
