// Runs on one file take turns: a Compile holds its IGB file exclusively, a Decompile its IGB
// file shared, and a run that finds the file held waits for it, up to 10 s, saying so once.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "e2e_support.h"
#include "image_bytes.h"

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
    int hold(int operation) const {
        const int fd = open(path("a.igb").c_str(), O_RDONLY | O_CLOEXEC);  // not the tool's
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
