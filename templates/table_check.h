#pragma once

#include <ostream>

// texmonger-templates --check: reads every line of Texmonger.cfg and reports what would go
// wrong, one line each, without writing anything. Returns the exit status: 0 when it found
// no problem, 1 otherwise.
[[nodiscard]] int check_texture_table(std::ostream& out);
