/*
 * Runs the tools under test as child processes and supplies the texts, bytes and folder pictures
 * that tests compare with what those tools did. A blocking run goes through run_tool, which forks
 * a child that ends in exec_tool, while the parent feeds input, collects output and reaps it. A
 * run that must overlap other work starts with start_tool and has to be closed by finish_tool,
 * with still_running usable in between. The runner named in the environment decides both how the
 * program is launched and which wording and line ends are expected.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace e2e {

// Looks only at the last part of the runner's path: "/usr/bin/wine64" counts, "/opt/wine/run" does
// not, and an unset variable means a native run.
bool windows_runner() {
    const char* runner = std::getenv("TEXMONGER_RUNNER");
    return runner != nullptr &&
           fs::path(runner).filename().string().find("wine") != std::string::npos;
}

// The folder must exist, since canonical throws otherwise. Under wine the root directory appears
// as drive Z:, so "/tmp/a" becomes "Z:\tmp\a".
std::string folder_as_seen(const fs::path& folder) {
    std::string text = fs::canonical(folder).string();
    if (!windows_runner()) return text;
    for (char& c : text) c = c == '/' ? '\\' : c;
    return "Z:" + text;
}

namespace {

// Text from a Windows build ends its lines with CR LF; compare it as LF.
std::string without_carriage_returns(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a carriage return only when a line feed follows, so a lone one in the output still
        // shows up in a comparison: "a\r\r\n" becomes "a\r\n".
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            result.push_back(text[i]);
        }
    }
    return result;
}

// Takes over both descriptors and closes them on every path; the caller must not use them
// afterwards. The loop lasts until the child's output ends, so input not yet taken by then is
// dropped.
void feed_and_collect(int in_fd, int out_fd, const std::string& input, pid_t child,
                      int timeout_seconds, ToolRun& run) {
    std::size_t fed = 0;
    if (input.empty()) {
        // With nothing to send, closing the pipe at once lets the child read end of file instead
        // of waiting.
        close(in_fd);
        in_fd = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    char chunk[65536];
    while (out_fd >= 0) {
        pollfd fds[2] = {{out_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
        const int waiting = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 deadline - std::chrono::steady_clock::now())
                                                 .count());
        // A failed poll is treated like an expired deadline. Output gathered so far is kept, and
        // the kill makes the caller record status -1.
        if (waiting <= 0 || poll(fds, in_fd >= 0 ? 2 : 1, waiting) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        if (in_fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = write(in_fd, input.data() + fed, input.size() - fed);
            fed += put > 0 ? static_cast<std::size_t>(put) : 0;
            // Closing after the last byte gives the child its end of file. A failed write, as when
            // the child has stopped reading, ends only the feeding; its output is still collected.
            if (put <= 0 || fed == input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        // A hang-up can arrive while bytes are still in the pipe, so it leads to a read as well;
        // only a read of zero or an error ends the collecting.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = read(out_fd, chunk, sizeof chunk);
            if (got <= 0) {
                close(out_fd);
                out_fd = -1;
            } else {
                run.out.append(chunk, static_cast<std::size_t>(got));
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
    if (out_fd >= 0) close(out_fd);
}

// The words as exec wants them, ending in a null pointer.
std::vector<char*> argv_of(std::vector<std::string>& words) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers lead into the caller's strings, so those must stay alive and unchanged until
    // exec.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

// The program is always the last word, after the runner if there is one. ToolTest::unprivileged
// relies on that when it takes back().
std::vector<std::string> tool_command(Program program) {
    std::vector<std::string> command;
    const char* runner = std::getenv("TEXMONGER_RUNNER");
    if (runner != nullptr && *runner != '\0') {
        command.push_back(runner);
    }
    const bool templates = program == Program::Templates;
    const char* exe = std::getenv(templates ? "TEXMONGER_TEMPLATES_EXE" : "TEXMONGER_EXE");
    command.push_back(exe != nullptr ? exe
                      : templates    ? TEXMONGER_BUILT_TEMPLATES_EXE
                                     : TEXMONGER_BUILT_EXE);
    return command;
}

// Meant for a forked child, and never returns. Status 126 means the folder could not be entered,
// 127 that the program could not be started. _exit is used so that the child does not flush stdio
// buffers or run exit handlers copied from the test process.
void exec_tool(const fs::path& folder, const std::vector<std::string>& arguments, Program program) {
    std::vector<std::string> command = tool_command(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv = argv_of(command);
    execvp(argv[0], argv.data());
    _exit(127);
}

namespace {

ToolRun run_tool_once(const fs::path& folder, const std::vector<std::string>& arguments,
                      const std::string& input, int timeout_seconds, std::uint64_t file_size_limit,
                      Program program) {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    signal(SIGPIPE, SIG_IGN);  // a tool that stops reading must not end the test
    // Standard error goes to a file outside the folder, kept apart from standard output.
    std::string err_name = (fs::temp_directory_path() / "texmonger-stderr-XXXXXX").string();
    // mkstemp writes the real name over the X's, so err_name later serves to read and unlink the
    // file. If it fails, the child keeps the test's own standard error and run.err stays empty.
    const int err_fd = mkstemp(err_name.data());
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
        // The child must drop its copy of the input pipe's write end, or it would hold its own
        // standard input open and never see end of file.
        close(to_child[0]), close(to_child[1]), close(from_child[0]), close(from_child[1]);
        if (file_size_limit > 0) {
            const rlimit limit{file_size_limit, file_size_limit};
            // By default this signal kills a process that writes past the limit. Ignored, which
            // survives exec, it lets the write fail with an error the tool can report, the case
            // too_large() gives the text for.
            signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        exec_tool(folder, arguments, program);
    }
    close(to_child[0]);
    // While the parent held this end, reading the child's output would never reach end of file.
    close(from_child[1]);
    ToolRun run;
    feed_and_collect(to_child[1], from_child[0], input, child, timeout_seconds, run);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child rather than a total over all earlier ones; ru_maxrss
    // is in KiB on Linux.
    wait4(child, &status, 0, &usage);
    // An ordinary exit gives 0 to 255; -1 stands for death by a signal, including the kill after a
    // timeout.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peak_kib = usage.ru_maxrss;
    if (err_fd >= 0) {
        close(err_fd);
        run.err = read_file(err_name);
        unlink(err_name.c_str());
        std::fputs(run.err.c_str(), stderr);  // still seen in the test's log, as before
    }
    if (windows_runner()) {
        run.out = without_carriage_returns(run.out);
        run.err = without_carriage_returns(run.err);
    }
    return run;
}

}  // namespace

// Under wine on a busy machine, a program now and then ends before it prints anything, with
// an exit status of wine's own. Neither tool ever ends so: both print before they end, and
// Texmonger exits with 0. Such a run is started again, twice at most, and says so.
ToolRun run_tool(const fs::path& folder, const std::vector<std::string>& arguments,
                 const std::string& input, int timeout_seconds, std::uint64_t file_size_limit,
                 Program program) {
    ToolRun run =
        run_tool_once(folder, arguments, input, timeout_seconds, file_size_limit, program);
    // Status above 0 leaves out both a silent success and a timed-out run, so a hanging tool is
    // not waited for again. The folder is not reset between attempts.
    for (int again = 0;
         again < 2 && windows_runner() && run.out.empty() && run.err.empty() && run.status > 0;
         ++again) {
        std::fprintf(stderr,
                     "wine ended the program before it printed anything (status %d); "
                     "running it again\n",
                     run.status);
        run = run_tool_once(folder, arguments, input, timeout_seconds, file_size_limit, program);
    }
    return run;
}

// Returns while the tool is still running, so each successful start needs one finish_tool to close
// the pipe and reap the child. A negative user_id keeps the current user and ignores program_path;
// otherwise program_path is run directly, without the runner.
RunningTool start_tool(const fs::path& folder, const std::vector<std::string>& arguments,
                       int user_id, const std::string& program_path,
                       const std::vector<int>& ignored) {
    int from_child[2];
    if (pipe(from_child) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    RunningTool tool;
    tool.pid = fork();
    if (tool.pid == 0) {
        setsid();
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        close(from_child[0]), close(from_child[1]);
        for (const int signal_number : ignored) signal(signal_number, SIG_IGN);
        if (user_id >= 0) {
            const gid_t group = static_cast<gid_t>(user_id);
            // The order matters: once setuid has given up root, the groups can no longer be
            // changed. chdir comes last so that the folder is entered with the new user's rights.
            if (setgroups(1, &group) != 0 || setgid(group) != 0 ||
                setuid(static_cast<uid_t>(user_id)) != 0 || chdir(folder.c_str()) != 0) {
                _exit(125);
            }
            std::vector<std::string> words = {program_path};
            words.insert(words.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv = argv_of(words);
            execv(argv[0], argv.data());
            _exit(127);
        }
        exec_tool(folder, arguments);
    }
    close(from_child[1]);
    tool.out_fd = from_child[0];
    return tool;
}

// Reads to end of file before waiting, because a tool blocked on a full pipe would never exit.
// There is no time limit here. wait_status is the raw value, to be decoded with WIFEXITED and its
// kin.
std::string finish_tool(RunningTool& tool, int& wait_status) {
    std::string out;
    char chunk[4096];
    for (ssize_t got; (got = read(tool.out_fd, chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        out.append(chunk, static_cast<std::size_t>(got));
    }
    close(tool.out_fd);
    waitpid(tool.pid, &wait_status, 0);
    if (windows_runner()) out = without_carriage_returns(out);
    return out;
}

// WNOWAIT leaves an ended child unreaped, so finish_tool can still collect its status. With
// WNOHANG a live child gives success and no process id, hence the zeroed info.
bool still_running(const RunningTool& tool) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(tool.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

std::string no_such_file() {
    return windows_runner() ? "File not found.\n" : "No such file or directory\n";
}

// Linux has one message for a missing file and a missing folder; under wine the two differ, so
// tests need both functions.
std::string no_such_folder() {
    return windows_runner() ? "Path not found.\n" : "No such file or directory\n";
}

std::string is_a_folder() { return windows_runner() ? "Access denied.\n" : "Is a directory\n"; }

// Root passes most file permission checks, so a test of refused access has to run as another user.
// Only output and status are filled in; standard error goes to the test's own.
ToolRun ToolTest::unprivileged(const std::vector<std::string>& arguments) const {
    if (geteuid() != 0) return texmonger(arguments);
    constexpr int kNobody = 65534;
    const fs::path exe = folder_ / "Texmonger.unprivileged";
    // copy_file throws if the target exists, so the copy is removed after the run. While the tool
    // runs, it is visible in the folder.
    fs::copy_file(tool_command().back(), exe);
    fs::permissions(exe, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::others_read);
    RunningTool tool = start_tool(folder_, arguments, kNobody, exe.string());
    int status = 0;
    ToolRun run;
    run.out = finish_tool(tool, status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove(exe);
    return run;
}

std::string reading_a_folder() { return windows_runner() ? "Access denied.\n" : ""; }

// Wine reports a file-size limit as a general failure.
std::string too_large() { return windows_runner() ? "General failure.\n" : "File too large\n"; }

// The same count and seed always give the same bytes, and a longer count only extends a shorter
// one. Arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such a
// generator repeat quickly. With seed 0 the state goes from 12345 to 87628868, so the first byte
// is 5.
std::string pattern_bytes(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Swaps neighbours within each group of four: 1 2 3 4 becomes 2 1 4 3. A tail shorter than four
// stays as it is, and applying it twice restores the input.
std::string swapped_texels(std::string texels) {
    for (std::size_t i = 0; i + 4 <= texels.size(); i += 4) {
        std::swap(texels[i], texels[i + 1]);
        std::swap(texels[i + 2], texels[i + 3]);
    }
    return texels;
}

std::string usage_text() {
    return "\n"
           " ===================<<<<<<^^^^>>>>>>===================== \n"
           "     TexmongerSE     \n"
           "\n"
           "     Version 1.6 \n"
           "\n"
           "     Moves texture bytes between IGB files and image files \n"
           " ===================<<<<<<^^^^>>>>>>===================== \n"
           "\n"
           "To decompile a dds, bmp or png file from a igb file: \n"
           "Texmonger.exe -xdds igb_filename image_filename \n"
           "\n"
           "To compile a dds, bmp or png file to a igb file: \n"
           "Texmonger.exe igb_filename image_filename \n"
           "\n"
           "You must have this line in your Texmonger.cfg file: \n"
           ">>For DXT1, DXT3, or DXT5:\n"
           "file.igb dxt% texture_width texture_height texture_offset .\n"
           "(where % = 1, 3, or 5)\n"
           ">>For PS2:\n"
           "file.igb ps2 texture_width texture_height palette_offset texture_offset .\n"
           ">>For BMP (saved as ARGB):\n"
           "file.igb ragb texture_width texture_height texture_offset .\n"
           "\n"
           "Do not overwrite the template dds files (eg. 256256dxt1.dds) \n"
           "texmonger-templates writes the templates that DDS and BMP images need\n";
}

// Two snapshots are equal when names, sizes and content hashes agree; times and permissions are
// not covered. Compare them only within one process, as std::hash need not give the same values in
// another.
std::vector<std::string> ToolTest::snapshot() const {
    std::vector<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(folder_)) {
        std::string entry = fs::relative(item.path(), folder_).string();
        if (item.is_regular_file()) {
            const std::string bytes = read_file(item.path());
            entry += " " + std::to_string(bytes.size()) + " bytes, hash " +
                     std::to_string(std::hash<std::string>{}(bytes));
        } else {
            entry += " (folder)";
        }
        files.push_back(entry);
    }
    // Directory iteration has no promised order, so without sorting equal folders could compare as
    // different.
    std::sort(files.begin(), files.end());
    return files;
}

// Names only the folder's direct entries, subfolders included, without looking inside them.
std::vector<std::string> ToolTest::listing() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace e2e
