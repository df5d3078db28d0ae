// Runs on one file take turns: a Compile holds its IGB file exclusively and its image shared,
// a Decompile its IGB file and template shared (and an image it rewrites in place
// exclusively), and a run that finds a file held waits for it, up to 10 s, saying so once.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "e2e_support.h"
#include "image_bytes.h"
#include "injected_runs.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class Locks : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
        write("a.igb", igb_);
        write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
        write("x.dds", test_images::dds_header("DXT1", 8, 8) + pattern_bytes(32, 2));
    }
    // Holds a lock on a.igb as another program would, until the returned descriptor closes.
    // POSIX flock, which Windows programs under wine do not see.
    int hold(int operation, const std::string& name = "a.igb") const {
        const int fd = open(path(name).c_str(), O_RDONLY | O_CLOEXEC);  // not the tool's
        EXPECT_EQ(flock(fd, operation), 0);
        return fd;
    }
    const std::string igb_ = pattern_bytes(4096, 1);
};

const std::string kWaiting = "Waiting for a.igb: another program is using it\n";

struct HeldCase {
    int held;  // LOCK_EX or LOCK_SH
    std::vector<std::string> arguments;
    bool waits;
    std::string report;
};

TEST_F(Locks, ARunWaitsForAConflictingLockAndSaysSoOnce) {
    if (windows_runner()) GTEST_SKIP() << "POSIX flock";
    const HeldCase cases[] = {
        {LOCK_EX, {"a.igb", "x.dds"}, true, compiled("a.igb", "x.dds")},
        {LOCK_SH, {"a.igb", "x.dds"}, true, compiled("a.igb", "x.dds")},
        // A Decompile waits for a Compile of its IGB file, not for another Decompile.
        {LOCK_EX, {"-xdds", "a.igb", "a.dds"}, true, decompiled("a.igb", "a.dds")},
        {LOCK_SH, {"-xdds", "a.igb", "a.dds"}, false, decompiled("a.igb", "a.dds")},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.arguments.back() + (c.held == LOCK_EX ? " exclusive" : " shared"));
        write("a.igb", igb_);
        std::filesystem::remove(path("a.dds"));
        const int fd = hold(c.held);
        RunningTool tool = start_tool(folder_, c.arguments);
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(still_running(tool), c.waits);
        close(fd);
        int status = 0;
        EXPECT_EQ(finish_tool(tool, status), (c.waits ? kWaiting : "") + c.report);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(read("a.igb") != igb_, c.arguments[0] != "-xdds");  // a Compile patched it
    }
}

TEST_F(Locks, AFileHeldForLongerThan10sIsGivenUpUnchanged) {
    if (windows_runner()) GTEST_SKIP() << "POSIX flock";
    const int fd = hold(LOCK_EX);
    const auto started = std::chrono::steady_clock::now();
    const ToolRun run = texmonger({"a.igb", "x.dds"});
    const auto waited = std::chrono::steady_clock::now() - started;
    close(fd);
    EXPECT_EQ(run.out, kWaiting +
                           "\na.igb is in use by another program\nClose the program that has it "
                           "open (the game, an editor or a viewer), then run Texmonger again\n");
    EXPECT_GE(waited, 10s);
    EXPECT_EQ(read("a.igb"), igb_);
}

// What a run reads is held shared while it reads it: a program that rewrites it (holding it
// exclusively) is waited for, one that reads it too is not.
TEST_F(Locks, ARunWaitsForAProgramRewritingTheFilesItReads) {
    if (windows_runner()) GTEST_SKIP() << "POSIX flock";
    struct ReadCase {
        std::string held;
        std::vector<std::string> arguments;
        std::string report;
    };
    const ReadCase cases[] = {
        {"x.dds", {"a.igb", "x.dds"}, compiled("a.igb", "x.dds")},
        {"88dxt1.dds", {"-xdds", "a.igb", "a.dds"}, decompiled("a.igb", "a.dds")},
    };
    for (const ReadCase& c : cases) {
        for (const int held : {LOCK_EX, LOCK_SH}) {
            SCOPED_TRACE(c.held + (held == LOCK_EX ? " exclusive" : " shared"));
            std::filesystem::remove(path("a.dds"));
            write("a.igb", igb_);  // so that each Compile has bytes to change
            const int fd = hold(held, c.held);
            RunningTool tool = start_tool(folder_, c.arguments);
            std::this_thread::sleep_for(500ms);
            EXPECT_EQ(still_running(tool), held == LOCK_EX);
            close(fd);
            int status = 0;
            const std::string waiting = "Waiting for " + c.held + ": another program is using it\n";
            EXPECT_EQ(finish_tool(tool, status), (held == LOCK_EX ? waiting : "") + c.report);
        }
    }
}

// A Compile from one name of an image while a Decompile rewrites it in place through another
// (hard links): the Compile waits, and takes the new image whole.
TEST_F(Locks, ACompileWaitsForADecompileRewritingItsImageInPlace) {
    ScopedEnvironment environment;
    if (windows_runner() || !use_fault_injection(environment)) GTEST_SKIP() << kNoFaultInjection;
    constexpr std::size_t kBytes = 8 << 20;
    write("Texmonger.cfg", "x.igb dxt5 4096 2048 0 .\ny.igb dxt5 4096 2048 0 .\n");
    write("40962048dxt5.dds", test_images::dds_header("DXT5", 4096, 2048));
    const std::string old_texels = pattern_bytes(kBytes, 5);
    const std::string new_texels = pattern_bytes(kBytes, 6);
    write("h1.dds", test_images::dds_header("DXT5", 4096, 2048) + old_texels);
    std::filesystem::create_hard_link(path("h1.dds"), path("h2.dds"));
    write("x.igb", new_texels);
    write("y.igb", std::string(kBytes, '\0'));
    // The Decompile is held halfway through its read of x.igb, its image half rewritten.
    const HeldRead held(environment, folder_, "x.igb", kBytes / 2);
    RunningTool decompile = start_tool(folder_, {"-xdds", "x.igb", "h1.dds"});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!held.reached() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(held.reached());
    environment.set("TEXMONGER_BLOCK_READ", "");
    RunningTool compile = start_tool(folder_, {"y.igb", "h2.dds"});
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(still_running(compile));
    held.release();
    int status = 0;
    EXPECT_EQ(finish_tool(decompile, status), decompiled("x.igb", "h1.dds"));
    EXPECT_EQ(finish_tool(compile, status),
              "Waiting for h2.dds: another program is using it\n" + compiled("y.igb", "h2.dds"));
    EXPECT_TRUE(read("y.igb") == new_texels) << "the Compile read a half-rewritten image";
}

// Two Compiles of one large texture at once: each finds the other's patch whole or not at all.
// On Windows the second one's open waits for the first one's to close.
TEST_F(Locks, TwoCompilesAtOnceDoNotMix) {
    constexpr std::size_t kBytes = 64 << 20;
    write("Texmonger.cfg", "a.igb dxt5 8192 8192 0 .\n");
    const std::string first = pattern_bytes(kBytes, 3);
    const std::string second = pattern_bytes(kBytes, 4);
    write("one.dds", test_images::dds_header("DXT5", 8192, 8192) + first);
    write("two.dds", test_images::dds_header("DXT5", 8192, 8192) + second);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        write("a.igb", "");
        std::filesystem::resize_file(path("a.igb"), kBytes);  // a Compile patches inside it
        RunningTool one = start_tool(folder_, {"a.igb", "one.dds"});
        RunningTool two = start_tool(folder_, {"a.igb", "two.dds"});
        int status = 0;
        const std::string out_one = finish_tool(one, status);
        const std::string out_two = finish_tool(two, status);
        EXPECT_NE(out_one.find(compiled("a.igb", "one.dds")), std::string::npos) << out_one;
        EXPECT_NE(out_two.find(compiled("a.igb", "two.dds")), std::string::npos) << out_two;
        const std::string after = read("a.igb");
        EXPECT_TRUE(after == first || after == second) << "the patches mixed";
    }
}

}  // namespace
}  // namespace e2e
