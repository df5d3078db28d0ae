#pragma once

// Runs of the fault-injection build (tests/inject), for the tests of what a fault, a signal
// or another run at a chosen point leaves behind.
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace e2e {

using namespace std::chrono_literals;

// Sets environment variables for the test's runs, and puts them back afterwards.
class ScopedEnvironment {
public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->was_set)
                setenv(it->name, it->value.c_str(), 1);
            else
                unsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool was_set;
        std::string value;
    };
    std::vector<Saved> saved_;
};

inline constexpr const char* kNoFaultInjection = "no fault-injection build here (sanitizers)";

// Runs the fault-injection build of Texmonger for as long as `environment` lives; false
// where there is none.
inline bool use_fault_injection(ScopedEnvironment& environment) {
    const std::string exe = TEXMONGER_FAULT_INJECTION_EXE;
    if (exe.empty()) return false;
    environment.set("TEXMONGER_EXE", exe);
    return true;
}

// Stops a run of the fault-injection build at a chosen read until the test lets it go on
// (after a signal, say), so that every run is caught at the same point.
class HeldRead {
public:
    HeldRead(ScopedEnvironment& environment, const fs::path& folder, const std::string& file,
             std::uint64_t offset)
        : sync_(folder.string() + "-sync") {
        fs::create_directories(sync_);
        environment.set("TEXMONGER_BLOCK_READ",
                        file + ":" + std::to_string(offset) + ":" + (sync_ / "go").string());
    }
    ~HeldRead() { fs::remove_all(sync_); }
    // Waits until the run is held at its read, sends the signal, and lets the run go on.
    bool signal_there(const RunningTool& tool, int signal_number) const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!fs::exists(sync_ / "go.waiting") && still_running(tool) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(200us);
        }
        const bool held = fs::exists(sync_ / "go.waiting");
        kill(tool.pid, signal_number);
        std::this_thread::sleep_for(20ms);  // the signal is delivered before the read goes on
        write_file(sync_ / "go", "");
        return held;
    }

    // Whether the run is held at its read now.
    bool reached() const { return fs::exists(sync_ / "go.waiting"); }
    void release() const { write_file(sync_ / "go", ""); }

private:
    fs::path sync_;
};

}  // namespace e2e
