#pragma once

#include <ostream>
#include <string>
#include <vector>

// texmonger-templates --find: prints a Texmonger.cfg line for every image of the IGB files
// that a line can move, and on `notes` a line for every other image and every file that
// could not be read. Returns 0 when every file was read, 1 otherwise.
[[nodiscard]] int find_igb_lines(const std::vector<std::string>& igbs, std::ostream& out,
                                 std::ostream& notes);

// texmonger-templates --add: the same lines, appended to Texmonger.cfg where it lacks them,
// then the --check of the result; everything it says goes to `out`. Returns 0 when every
// file was read, the cfg was written and its check found nothing, 1 otherwise.
[[nodiscard]] int add_igb_lines(const std::vector<std::string>& igbs, std::ostream& out);

// True for the one argument of an IGB file dropped on the program: an existing file whose
// name ends in .igb.
[[nodiscard]] bool dropped_igb(const std::vector<std::string>& arguments);
// An IGB file dropped on the program: --add in the file's own folder, for its bare name.
[[nodiscard]] int add_dropped_igb(const std::string& path, std::ostream& out);
