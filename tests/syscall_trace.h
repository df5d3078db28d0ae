#pragma once

// The calls by which a run writes, flushes, creates or removes files, as strace sees them,
// to tell a run that changed nothing from one that wrote the same bytes back.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {

struct TracedRun {
    ToolRun run;
    std::vector<std::string> calls;  // one line per call, each file named by its path
};

// Runs the tool in `folder` under strace, through TEXMONGER_RUNNER for this one run.
inline TracedRun traced_run(const fs::path& folder, const std::vector<std::string>& arguments) {
    const fs::path place =
        fs::temp_directory_path() / ("texmonger-trace-" + std::to_string(getpid()));
    fs::create_directories(place);
    const fs::path log = place / "calls.log";
    const fs::path wrapper = place / "strace-runner.sh";
    {
        std::ofstream script(wrapper);
        // LeakSanitizer cannot run under ptrace: a sanitized build would end with its error.
        script << "#!/bin/sh\nASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                  "exec strace -f -qq -y -o '"
               << log.string()
               << "' -e trace=openat,write,pwrite64,pwritev,pwritev2,fsync,fdatasync,ftruncate,"
                  "fallocate,rename,renameat,renameat2,unlink,unlinkat \"$@\"\n";
    }
    fs::permissions(wrapper, fs::perms::owner_all);
    const char* earlier = std::getenv("TEXMONGER_RUNNER");
    const std::string kept = earlier != nullptr ? earlier : "";
    setenv("TEXMONGER_RUNNER", wrapper.c_str(), 1);
    TracedRun traced;
    traced.run = run_tool(folder, arguments, "", 60);
    if (earlier != nullptr) {
        setenv("TEXMONGER_RUNNER", kept.c_str(), 1);
    } else {
        unsetenv("TEXMONGER_RUNNER");
    }
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) traced.calls.push_back(line);
    fs::remove_all(place);
    return traced;
}

// The calls that name `file` (a path in the traced run's folder) and contain `call`.
inline std::size_t calls_on(const TracedRun& traced, const fs::path& file,
                            const std::string& call) {
    const std::string name = fs::weakly_canonical(file).string();
    std::size_t count = 0;
    for (const std::string& line : traced.calls) {
        if (line.find(call) != std::string::npos && line.find(name) != std::string::npos) ++count;
    }
    return count;
}

}  // namespace e2e
