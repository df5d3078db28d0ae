#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace e2e {

namespace fs = std::filesystem;

// What a run of the tool printed, and how it ended.
struct ToolRun {
    std::string out;
    std::string err;    // what it printed on standard error
    int status = -1;    // the exit status; -1 when it did not exit by itself in time
    long peak_kib = 0;  // the most memory it held at once (its maximum resident set)
};

enum class Program { Texmonger, Templates };

// The executable under test: TEXMONGER_EXE or TEXMONGER_TEMPLATES_EXE, started through
// TEXMONGER_RUNNER when that is set.
std::vector<std::string> tool_command(Program program = Program::Texmonger);

// In a forked child: enters `folder` and replaces the process with the program.
[[noreturn]] void exec_tool(const fs::path& folder, const std::vector<std::string>& arguments,
                            Program program = Program::Texmonger);

// Runs the tool in `folder` in a new session, so it has no controlling terminal and the
// pause ends at once. `input` is its whole standard input.
// A `file_size_limit` above 0 caps the size of every file the tool writes, as a full disk
// would, with SIGXFSZ ignored so that a write past it fails.
ToolRun run_tool(const fs::path& folder, const std::vector<std::string>& arguments,
                 const std::string& input = "", int timeout_seconds = 20,
                 std::uint64_t file_size_limit = 0, Program program = Program::Texmonger);

// A run of the tool that goes on while the test acts on it, in a new session like run_tool.
struct RunningTool {
    pid_t pid = -1;
    int out_fd = -1;  // its standard output
};
// Starts the tool with its standard input at its end. With `user_id` at 0 or above, the
// child first becomes that user (and group `user_id`), and runs `program_path` instead.
// The `ignored` signals are ignored when the tool starts, as nohup or a script's `&` do.
RunningTool start_tool(const fs::path& folder, const std::vector<std::string>& arguments,
                       int user_id = -1, const std::string& program_path = "",
                       const std::vector<int>& ignored = {});
// Waits for it to end: what it printed, and its wait status (as waitpid gives it).
std::string finish_tool(RunningTool& tool, int& wait_status);
// True while the child has not ended; it is not reaped.
bool still_running(const RunningTool& tool);

// True when the tool runs under a runner such as wine.
bool windows_runner();

// A folder's full path as the tool sees it: under wine, a drive letter and backslashes.
std::string folder_as_seen(const fs::path& folder);

// The reason line that follows "Could not open" for a name that is not there, or whose
// folder is not there, as this platform words it.
std::string no_such_file();
std::string no_such_folder();
// The reason line after "Could not write" for a folder given as the image.
std::string is_a_folder();
// The reason line after "Could not open" for a folder given as a file to read: Linux opens
// it, and only then finds that it is no file.
std::string reading_a_folder();
// The reason line after "Could not write" at a file-size limit.
std::string too_large();

// Bytes that differ from position to position and from seed to seed.
std::string pattern_bytes(std::size_t count, unsigned seed);

// Texels as Texmonger moves them between a BMP and an IGB file: in every 4 bytes, bytes 0
// and 1 change places, and so do bytes 2 and 3.
std::string swapped_texels(std::string texels);

using test_files::read_file;
using test_files::write_file;

// The banner and usage text, exactly as the tool prints it.
std::string usage_text();

// A fresh temp folder per test, removed afterwards, to run the tools in.
class ToolTest : public test_files::TempFolderTest {
protected:
    ToolRun texmonger(const std::vector<std::string>& arguments,
                      const std::string& input = "") const {
        return run_tool(folder_, arguments, input);
    }
    // A run as a user without root's rights, so that permissions hold: as root, the tool
    // is copied into the folder and run as nobody (the folder must let nobody in).
    ToolRun unprivileged(const std::vector<std::string>& arguments) const;
    ToolRun templates(const std::vector<std::string>& arguments) const {
        return run_tool(folder_, arguments, "", 20, 0, Program::Templates);
    }
    // Every file in the folder (recursively) with its size and a hash of its bytes, to
    // compare before and after.
    std::vector<std::string> snapshot() const;
    // The names of every file in the folder, sorted: to see that nothing stray is left.
    std::vector<std::string> listing() const;
};

// The report lines that follow a successful transfer.
inline std::string decompiled(const std::string& igb, const std::string& image) {
    return "\nDecompiled " + igb + " to " + image + "\n\n";
}
inline std::string compiled(const std::string& igb, const std::string& image) {
    return "\nCompiled " + igb + " with " + image + "\n\n";
}
// A Compile whose every byte the IGB file already held: it writes nothing.
inline std::string already_holds(const std::string& igb, const std::string& image) {
    return "\n" + igb + " already holds " + image + "\n\n";
}
// What a Compile prints, given whether it changes the IGB file.
inline std::string compile_report(const std::string& igb, const std::string& image, bool changes) {
    return changes ? compiled(igb, image) : already_holds(igb, image);
}

}  // namespace e2e
