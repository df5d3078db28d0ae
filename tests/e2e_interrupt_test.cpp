// A run stopped from outside, by a signal, by running out of memory or by a failing disk,
// leaves nothing half done, or says so: no temporary file, an old image as it was, an IGB
// file old or wholly patched, or the line that it may be partly patched.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "e2e_support.h"
#include "image_bytes.h"
#include "injected_runs.h"
#include "png_pictures.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kBigBytes = 128 * kMiB;

bool has_temporary_file(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.size() > 1 && name[0] == '.') {
            return true;
        }
    }
    return false;
}

// 128 MiB of data that is not all zeros, written a MiB at a time after `head`.
void write_big(const fs::path& path, const std::string& head) {
    std::ofstream file(path, std::ios::binary);
    file << head;
    const std::string piece = pattern_bytes(kMiB, 3);
    for (std::size_t i = 0; i < kBigBytes / kMiB; ++i) file << piece;
}

// Whether `path` holds `head` and then the 128 MiB of write_big, or with `zeros`, 128 MiB
// of zeros (the IGB file before a patch).
bool holds_big(const fs::path& path, const std::string& head, bool zeros = false) {
    std::ifstream file(path, std::ios::binary);
    std::string got(head.size(), '\0');
    file.read(got.data(), static_cast<std::streamsize>(got.size()));
    if (got != head) return false;
    const std::string piece = zeros ? std::string(kMiB, '\0') : pattern_bytes(kMiB, 3);
    std::string chunk(kMiB, '\0');
    for (std::size_t i = 0; i < kBigBytes / kMiB; ++i) {
        if (!file.read(chunk.data(), kMiB) || chunk != piece) return false;
    }
    return file.peek() == EOF;
}

class Interrupt : public ToolTest {
protected:
    void SetUp() override {
        if (windows_runner()) GTEST_SKIP() << "POSIX signals";
        ToolTest::SetUp();
    }
    // The IGB file of the big texture before a patch: `head`, then 128 MiB of zeros (sparse).
    void write_old_igb(const std::string& head) const {
        write("big.igb", head);
        fs::resize_file(path("big.igb"), head.size() + kBigBytes);
    }
};

TEST_F(Interrupt, ADecompileStoppedBySignalLeavesNoTemporaryFileAndKeepsTheOldImage) {
    ScopedEnvironment environment;
    if (!use_fault_injection(environment)) GTEST_SKIP() << kNoFaultInjection;
    write("Texmonger.cfg", "big.igb ragb 8192 4096 0 .\n");
    write("big.igb", "");
    fs::resize_file(path("big.igb"), kBigBytes);  // sparse: read fast
    write("81924096.bmp", test_images::bmp_header(8192, 4096));
    write("big.bmp", "BM, an older image");
    // Held at its third piece of the IGB file: two are in the new image already.
    const HeldRead held(environment, folder_, "big.igb", 2 * kMiB + 1);
    RunningTool tool = start_tool(folder_, {"-xdds", "big.igb", "big.bmp"});
    ASSERT_TRUE(held.signal_there(tool, SIGINT));
    int status = 0;
    const std::string out = finish_tool(tool, status);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(out, "");
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"81924096.bmp", "Texmonger.cfg", "big.bmp", "big.igb"}));
    EXPECT_EQ(read("big.bmp"), "BM, an older image");
}

TEST_F(Interrupt, ACompileStoppedBySignalLeavesTheIgbOldOrWhollyPatched) {
    if (std::string(TEXMONGER_FAULT_INJECTION_EXE).empty()) GTEST_SKIP() << kNoFaultInjection;
    struct Case {
        int signal_number;
        std::uint64_t held_at;  // the byte of the image whose read is held
        bool patched;           // the patch had begun: it runs to its end
    };
    const Case cases[] = {
        {SIGINT, 10, false},  // its header: before the first write, the run ends at once
        {SIGTERM, 10, false},       {SIGINT, 3 * kMiB, true},  // inside the patch
        {SIGTERM, 60 * kMiB, true}, {SIGHUP, 100 * kMiB, true},
    };
    const std::string old_igb = pattern_bytes(1024, 2);
    write_big(path("big.dds"), test_images::dds_header("DXT5", 8192, 16384));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal_number) + " at " + std::to_string(c.held_at));
        ScopedEnvironment environment;
        (void)use_fault_injection(environment);
        write("Texmonger.cfg", "big.igb dxt5 8192 16384 1024 .\n");
        write_old_igb(old_igb);
        const HeldRead held(environment, folder_, "big.dds", c.held_at);
        RunningTool tool = start_tool(folder_, {"big.igb", "big.dds"});
        ASSERT_TRUE(held.signal_there(tool, c.signal_number));
        int status = 0;
        const std::string out = finish_tool(tool, status);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << status;
        if (c.patched) {
            EXPECT_TRUE(holds_big(path("big.igb"), old_igb));
            EXPECT_EQ(out, compiled("big.igb", "big.dds"));
        } else {
            EXPECT_TRUE(holds_big(path("big.igb"), old_igb, true));
            EXPECT_EQ(out, "");
        }
        EXPECT_FALSE(has_temporary_file(listing()));
    }
}

// An interrupt while --all patches its second line: that line runs to its end, the first
// stays patched, the third is not begun, and the run says which lines were done before the
// interrupt ends it.
TEST_F(Interrupt, AnInterruptDuringAllStopsAtTheLineBeingWritten) {
    ScopedEnvironment environment;
    if (!use_fault_injection(environment)) GTEST_SKIP() << kNoFaultInjection;
    const std::string old_igb = pattern_bytes(1024, 2);
    write_big(path("big.dds"), test_images::dds_header("DXT5", 8192, 16384));
    write_old_igb(old_igb);
    const std::string small = pattern_bytes(200, 4);
    write("a.igb", small);
    write("c.igb", small);
    const std::string image = test_images::dds_header("DXT1", 4, 4) + "8 bytes!";
    write("x.dds", image);
    write("y.dds", image);
    write("Texmonger.cfg",
          "a.igb dxt1 4 4 16 . x.dds\nbig.igb dxt5 8192 16384 1024 . big.dds\n"
          "c.igb dxt1 4 4 16 . y.dds\n");
    const HeldRead held(environment, folder_, "big.dds", 3 * kMiB);
    RunningTool tool = start_tool(folder_, {"--all"});
    ASSERT_TRUE(held.signal_there(tool, SIGINT));
    int status = 0;
    const std::string out = finish_tool(tool, status);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(out, compiled("a.igb", "x.dds") + compiled("big.igb", "big.dds") +
                       "\nStopped by an interrupt at line 2: done were lines 1 and 2; no other "
                       "line was begun\n");
    std::string patched = small;
    patched.replace(16, 8, "8 bytes!");
    EXPECT_EQ(read("a.igb"), patched);
    EXPECT_TRUE(holds_big(path("big.igb"), old_igb));
    EXPECT_EQ(read("c.igb"), small);
    EXPECT_FALSE(has_temporary_file(listing()));
    for (const std::string& name : listing()) {
        EXPECT_EQ(name.find("texmonger-undo"), std::string::npos) << name;
    }
}

// An interrupt or a kill while --all writes the second of three lines of one IGB file. At
// the interrupt that line runs to its end, both lines written are flushed and done, and the
// third is not begun; after a kill, the one undo file of all three lines puts the whole file
// back at the next run. Either way the IGB file of the fourth line is not touched.
TEST_F(Interrupt, AnInterruptInOneIgbFilesLinesLeavesEachLineOldOrWhollyPatched) {
    if (std::string(TEXMONGER_FAULT_INJECTION_EXE).empty()) GTEST_SKIP() << kNoFaultInjection;
    const std::string old_igb = pattern_bytes(1024, 2);
    write_big(path("big.dds"), test_images::dds_header("DXT5", 8192, 16384));
    const std::string small = pattern_bytes(200, 4);
    const std::string image = test_images::dds_header("DXT1", 4, 4) + "8 bytes!";
    write("x.dds", image);
    write("y.dds", image);
    write("44dxt1.dds", test_images::dds_header("DXT1", 4, 4));
    write("Texmonger.cfg",
          "big.igb dxt1 4 4 16 . x.dds\nbig.igb dxt5 8192 16384 1024 . big.dds\n"
          "big.igb dxt1 4 4 100 . y.dds\nc.igb dxt1 4 4 16 . y.dds\n");
    std::string head = old_igb;
    head.replace(16, 8, "8 bytes!");
    for (const int signal_number : {SIGINT, SIGKILL}) {
        SCOPED_TRACE(signal_number);
        write_old_igb(old_igb);
        write("c.igb", small);
        {
            ScopedEnvironment environment;
            (void)use_fault_injection(environment);
            const HeldRead held(environment, folder_, "big.dds", 3 * kMiB);
            RunningTool tool = start_tool(folder_, {"--all"});
            ASSERT_TRUE(held.signal_there(tool, signal_number));
            int status = 0;
            const std::string out = finish_tool(tool, status);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
            // Nothing is reported before the flush.
            EXPECT_EQ(out, signal_number == SIGKILL
                               ? ""
                               : compiled("big.igb", "x.dds") + compiled("big.igb", "big.dds") +
                                     "\nStopped by an interrupt at line 2: done were lines 1 "
                                     "and 2; no other line was begun\n");
        }
        EXPECT_EQ(read("c.igb"), small);
        EXPECT_FALSE(has_temporary_file(listing()));
        if (signal_number == SIGKILL) {
            ASSERT_TRUE(exists("big.igb.texmonger-undo"));
            EXPECT_EQ(texmonger({"-xdds", "big.igb", "x.dds"}).out,
                      "\nbig.igb was left partly patched by a run that was stopped; its old bytes "
                      "are back\n" +
                          decompiled("big.igb", "x.dds"));
            EXPECT_TRUE(holds_big(path("big.igb"), old_igb, true));
            write("x.dds", image);
        } else {
            EXPECT_TRUE(holds_big(path("big.igb"), head));  // line 3's bytes at 100 are old
        }
        EXPECT_FALSE(exists("big.igb.texmonger-undo"));
    }
}

// A Compile killed outright (SIGKILL, as a crash or a power cut would stop it) halfway
// through its patch leaves its undo file: the next run of either tool puts the old bytes
// back, byte for byte, and says so. A damaged undo file is left alone, and so is the IGB.
TEST_F(Interrupt, ACompileKilledHalfwayIsUndoneByTheNextRun) {
    if (std::string(TEXMONGER_FAULT_INJECTION_EXE).empty()) GTEST_SKIP() << kNoFaultInjection;
    constexpr std::size_t kTexels = 8 * kMiB;  // eight pieces of the copy
    const std::string old_igb = pattern_bytes(kTexels + 3000, 1);
    const std::string image = test_images::headed(test_images::dds_header("DXT5", 2048, 4096),
                                                  pattern_bytes(128 + kTexels, 2));
    write("Texmonger.cfg", "a.igb dxt5 2048 4096 1000 .\n");
    write("x.dds", image);
    write("20484096dxt5.dds", test_images::dds_header("DXT5", 2048, 4096));
    const std::string restored =
        "\na.igb was left partly patched by a run that was stopped; its old bytes are back\n";
    // Held at the read of piece 1, 4 and 7: that many pieces were patched when the kill came.
    const struct {
        std::uint64_t piece;
        std::vector<std::string> next_run;
        std::string next_report;
    } cases[] = {
        {1, {"-xdds", "a.igb", "a.dds"}, decompiled("a.igb", "a.dds")},
        {4, {"a.igb", "x.dds"}, compiled("a.igb", "x.dds")},
        {7, {"-xdds", "a.igb", "a.dds"}, decompiled("a.igb", "a.dds")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("killed at piece " + std::to_string(c.piece));
        write("a.igb", old_igb);
        {
            ScopedEnvironment environment;
            (void)use_fault_injection(environment);
            const HeldRead held(environment, folder_, "x.dds", 128 + c.piece * kMiB + 1);
            RunningTool tool = start_tool(folder_, {"a.igb", "x.dds"});
            ASSERT_TRUE(held.signal_there(tool, SIGKILL));
            int status = 0;
            EXPECT_EQ(finish_tool(tool, status), "");
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        const std::string left = read("a.igb");
        EXPECT_NE(left, old_igb);
        EXPECT_EQ(left.substr(1000, kMiB), image.substr(128, kMiB));  // a mix of old and new
        EXPECT_EQ(left.substr(1000 + kTexels - kMiB), old_igb.substr(1000 + kTexels - kMiB));
        ASSERT_TRUE(exists("a.igb.texmonger-undo"));
        if (c.next_run[0] == "-xdds") {
            EXPECT_EQ(texmonger(c.next_run).out, restored + c.next_report);
            EXPECT_EQ(read("a.igb"), old_igb);
        } else {  // the Compile again, from the old bytes: then wholly new
            EXPECT_EQ(texmonger(c.next_run).out, restored + c.next_report);
            EXPECT_EQ(read("a.igb"),
                      old_igb.substr(0, 1000) + image.substr(128) + old_igb.substr(1000 + kTexels));
        }
        EXPECT_FALSE(exists("a.igb.texmonger-undo"));
        EXPECT_FALSE(has_temporary_file(listing()));
    }
    // texmonger-templates --check is a run on the IGB file too.
    write("a.igb", old_igb);
    {
        ScopedEnvironment environment;
        (void)use_fault_injection(environment);
        const HeldRead held(environment, folder_, "x.dds", 128 + 2 * kMiB + 1);
        RunningTool tool = start_tool(folder_, {"a.igb", "x.dds"});
        ASSERT_TRUE(held.signal_there(tool, SIGKILL));
        int status = 0;
        (void)finish_tool(tool, status);
    }
    const std::string undo = read("a.igb.texmonger-undo");
    const std::string mixed = read("a.igb");
    // Damaged: one byte of the kept bytes changed. Nothing is touched, by either tool.
    std::string damaged = undo;
    damaged[undo.size() / 2] ^= 1;
    write("a.igb.texmonger-undo", damaged);
    const std::string refusal =
        "\na.igb.texmonger-undo is damaged; restore a.igb from your backup\n";
    EXPECT_EQ(texmonger({"-xdds", "a.igb", "a.dds"}).out, refusal);
    EXPECT_EQ(texmonger({"a.igb", "x.dds"}).out, refusal);
    EXPECT_EQ(run_tool(folder_, {"--check"}, "", 20, 0, Program::Templates).out,
              refusal + "Texmonger.cfg: 1 line checked, 1 problem\n");
    EXPECT_EQ(read("a.igb"), mixed);
    EXPECT_EQ(read("a.igb.texmonger-undo"), damaged);
    write("a.igb.texmonger-undo", undo);
    EXPECT_EQ(run_tool(folder_, {"--check"}, "", 20, 0, Program::Templates).out,
              restored + "Texmonger.cfg: 1 line checked, 0 problems\n");
    EXPECT_EQ(read("a.igb"), old_igb);
    EXPECT_FALSE(exists("a.igb.texmonger-undo"));
}

// Whether the process has `signal_number` ignored, as /proc shows it.
bool ignores(pid_t pid, int signal_number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1) & 1) != 0;
        }
    }
    return false;
}

// A signal that the run started with ignored stays ignored, however often it comes.
TEST_F(Interrupt, ASignalIgnoredAtTheStartStaysIgnored) {
    const std::string old_igb = pattern_bytes(1024, 2);
    write("Texmonger.cfg", "big.igb dxt5 8192 16384 1024 .\n");
    write_old_igb(old_igb);
    write_big(path("big.dds"), test_images::dds_header("DXT5", 8192, 16384));
    write("819216384dxt5.dds", test_images::dds_header("DXT5", 8192, 16384));
    struct Case {
        std::vector<std::string> arguments;
        int signal_number;
        std::string report;
    };
    const Case cases[] = {
        {{"big.igb", "big.dds"}, SIGHUP, compiled("big.igb", "big.dds")},
        {{"-xdds", "big.igb", "out.dds"}, SIGINT, decompiled("big.igb", "out.dds")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        RunningTool tool = start_tool(folder_, c.arguments, -1, "", {c.signal_number});
        // Only once the child has it ignored, as the caller would have before the start.
        while (still_running(tool) && !ignores(tool.pid, c.signal_number)) {
            std::this_thread::sleep_for(100us);
        }
        while (still_running(tool)) {
            kill(tool.pid, c.signal_number);
            std::this_thread::sleep_for(2ms);
        }
        int status = 0;
        EXPECT_EQ(finish_tool(tool, status), c.report);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(holds_big(path("big.igb"), old_igb));
}

// Every allocation of a run fails in turn, in a build of Texmonger made for it.
TEST_F(Interrupt, RunningOutOfMemoryAnywhereLeavesNothingHalfDone) {
    ScopedEnvironment environment;
    if (!use_fault_injection(environment)) GTEST_SKIP() << kNoFaultInjection;
    const std::string igb = pattern_bytes(3000, 5);
    const std::string header = test_images::bmp_header(16, 16);
    const std::string image = test_images::headed(header, pattern_bytes(54 + 4 * 256, 6));
    struct Case {
        std::string cfg;
        std::vector<std::string> arguments;
        std::string report;
        std::string new_image;        // the image once decompiled; empty: what a clean run writes
        std::string new_igb;          // a.igb once compiled; empty: what a clean run writes
        std::string image = "a.bmp";  // the image that a Decompile replaces
        // Once the written file is wholly new, how much of the report must be out: all of it,
        // or for --all, every line's own (its closing count is made after the last write).
        std::size_t done_part = std::string::npos;
    };
    const std::string texels = pattern_bytes(std::size_t{4} * 16 * 16, 7);
    write("in.png", test_png::png_of({16, 16, {texels.begin(), texels.end()}}));
    Case cases[] = {
        {"a.igb ragb 16 16 1000 .",
         {"-xdds", "a.igb", "a.bmp"},
         decompiled("a.igb", "a.bmp"),
         header + swapped_texels(igb.substr(1000, 1024)),
         igb},
        {"a.igb ragb 16 16 1900 .",
         {"a.igb", "in.bmp"},
         compiled("a.igb", "in.bmp"),
         "BM, an older image",
         igb.substr(0, 1900) + swapped_texels(image.substr(54, 1024)) + igb.substr(2924)},
        // The PNG route decides everything in memory before its first write.
        {"a.igb dxt1 16 16 1000 .",
         {"-xdds", "a.igb", "a.png"},
         decompiled("a.igb", "a.png"),
         "",
         igb,
         "a.png"},
        {"a.igb dxt5 16 16 1000 .",
         {"a.igb", "in.png"},
         compiled("a.igb", "in.png"),
         "BM, an older image",
         ""},
        // Both lines of one IGB file, checked together before the first write.
        {"a.igb ragb 16 16 1900 . in.bmp\na.igb dxt5 16 16 1000 . in.png",
         {"--all"},
         compiled("a.igb", "in.bmp") + compiled("a.igb", "in.png") +
             "\nCompiled 2 of 2 textures\n\n",
         "BM, an older image",
         "",
         "a.bmp",
         (compiled("a.igb", "in.bmp") + compiled("a.igb", "in.png")).size()},
    };
    for (Case& c : cases) {
        // An older image of the type the run writes, which it may replace.
        const std::string older =
            c.image == "a.png" ? "\x89PNG\r\n\x1a\n, an older image" : "BM, an older image";
        write("Texmonger.cfg", c.cfg + "\n");
        write("1616.bmp", header);
        write("in.bmp", image);
        if (c.new_image.empty() || c.new_igb.empty()) {
            write("a.igb", igb);
            write(c.image, older);
            environment.set("TEXMONGER_FAIL_ALLOCATION", "0");  // none fails
            ASSERT_EQ(texmonger(c.arguments).out, c.report);
            if (c.new_image.empty()) c.new_image = read(c.image);
            if (c.new_igb.empty()) c.new_igb = read("a.igb");
        }
        int clean_in_a_row = 0;
        int stopped = 0;
        for (int number = 1; number < 5000 && clean_in_a_row < 30; ++number) {
            SCOPED_TRACE(c.arguments.back() + ", allocation " + std::to_string(number));
            write("a.igb", igb);
            write(c.image, older);
            environment.set("TEXMONGER_FAIL_ALLOCATION", std::to_string(number));
            const ToolRun run = texmonger(c.arguments);
            const bool stopped_here =
                run.out.find("Texmonger stopped: std::bad_alloc") != std::string::npos;
            stopped += stopped_here ? 1 : 0;
            clean_in_a_row = !stopped_here && run.out == c.report ? clean_in_a_row + 1 : 0;
            // --all's status tells a script that a run cut short has failed.
            const bool all = c.arguments.back() == "--all";
            EXPECT_EQ(run.status, all && stopped_here ? 1 : 0);
            EXPECT_TRUE(stopped_here || run.out == c.report) << run.out;
            EXPECT_FALSE(has_temporary_file(listing()));
            const std::string a_bmp = read(c.image);
            const std::string a_igb = read("a.igb");
            EXPECT_TRUE(a_bmp == older || a_bmp == c.new_image);
            EXPECT_TRUE(a_igb == igb || a_igb == c.new_igb);
            if (run.out == c.report) {
                EXPECT_EQ(a_bmp, c.new_image);
                EXPECT_EQ(a_igb, c.new_igb);
            }
            // A run whose written file is wholly new finished: nothing after its last write
            // can stop it short of its report.
            const bool written = c.arguments[0] == "-xdds"
                                     ? a_bmp == c.new_image && a_bmp != "BM, an older image"
                                     : a_igb == c.new_igb && a_igb != igb;
            if (written) {
                EXPECT_EQ(run.out.substr(0, c.done_part), c.report.substr(0, c.done_part));
            }
            if (::testing::Test::HasFailure()) break;
        }
        EXPECT_GT(stopped, 0);
        EXPECT_EQ(clean_in_a_row, 30);
    }
}

// A read that fails partway: nothing that was not read is written, and a Compile that had
// patched bytes already says so.
TEST_F(Interrupt, AReadThatFailsPartwaySaysWhatItCost) {
    ScopedEnvironment environment;
    if (!use_fault_injection(environment)) GTEST_SKIP() << kNoFaultInjection;
    const std::size_t texels = 3 * kMiB;  // three pieces of the copy
    const std::string igb = pattern_bytes(texels + 1000, 1);
    const std::string image = test_images::headed(test_images::dds_header("DXT5", 1024, 3072),
                                                  pattern_bytes(128 + texels, 2));
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string failing;  // NAME:OFFSET
        std::string out;
        bool igb_kept;
    };
    const Case cases[] = {
        {"the image's header",
         {"a.igb", "x.dds"},
         "x.dds:10",
         "\nCould not read x.dds\nInput/output error\n",
         true},
        {"the image's first piece",
         {"a.igb", "x.dds"},
         "x.dds:1000",
         "\nCould not read x.dds\nInput/output error\n",
         true},
        // Its first piece was patched already: the undo file puts it back at once.
        {"the image's second piece",
         {"a.igb", "x.dds"},
         "x.dds:1500000",
         "\nCould not read x.dds\nInput/output error\n",
         true},
        {"the IGB file on Decompile",
         {"-xdds", "a.igb", "a.dds"},
         "a.igb:2000000",
         "\nCould not read a.igb\nInput/output error\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("Texmonger.cfg", "a.igb dxt5 1024 3072 500 .\n");
        write("a.igb", igb);
        write("x.dds", image);
        write("10243072dxt5.dds", test_images::dds_header("DXT5", 1024, 3072));
        write("a.dds", "DDS an older image");
        environment.set("TEXMONGER_FAIL_READ", c.failing);
        const ToolRun run = texmonger(c.arguments);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(read("a.dds"), "DDS an older image");
        EXPECT_FALSE(has_temporary_file(listing()));
        const std::string after = read("a.igb");
        EXPECT_EQ(after.size(), igb.size());
        if (c.igb_kept) {
            EXPECT_EQ(after, igb);
        } else {  // only whole pieces that were read reached it
            EXPECT_EQ(after.substr(0, 500), igb.substr(0, 500));
            EXPECT_EQ(after.substr(500, kMiB), image.substr(128, kMiB));
            EXPECT_EQ(after.substr(500 + kMiB), igb.substr(500 + kMiB));
        }
    }
    // A missing IGB file is refused before the image is read: nothing is created.
    std::filesystem::remove(path("a.igb"));
    environment.set("TEXMONGER_FAIL_READ", "x.dds:1500000");
    EXPECT_EQ(texmonger({"a.igb", "x.dds"}).out, "\nCould not open a.igb\n" + no_such_file());
    EXPECT_FALSE(exists("a.igb"));
    EXPECT_FALSE(has_temporary_file(listing()));
}

// Finished work is on the disk before it is reported, and before a new image takes the old
// one's place: a flush that fails is a write fault, and the old image stays.
TEST_F(Interrupt, AFailedFlushIsAWriteFault) {
    ScopedEnvironment environment;
    if (!use_fault_injection(environment)) GTEST_SKIP() << kNoFaultInjection;
    environment.set("TEXMONGER_FSYNC_LOG", path("fsync.log").string());
    const std::string header = test_images::dds_header("DXT1", 8, 8);
    const std::string igb = pattern_bytes(4096, 1);
    struct Case {
        std::vector<std::string> arguments;
        int fail;           // which fsync fails; 0 for none
        std::size_t calls;  // how many there were
        std::string out;
        bool igb_changed;
    };
    const Case cases[] = {
        // The new image, then its folder after the rename.
        {{"-xdds", "a.igb", "a.dds"}, 0, 2, decompiled("a.igb", "a.dds"), false},
        {{"-xdds", "a.igb", "a.dds"}, 1, 1, "\nCould not write a.dds\nInput/output error\n", false},
        // The undo file and its folder, the patched IGB file before the report, and the folder
        // once the undo file is gone.
        {{"a.igb", "x.dds"}, 0, 4, compiled("a.igb", "x.dds"), true},
        {{"a.igb", "x.dds"},
         1,
         1,
         "\nCould not write a.igb.texmonger-undo\nInput/output error\n",
         false},
        // The IGB file's own flush: its old bytes go back, flushed, and the undo file goes.
        {{"a.igb", "x.dds"}, 3, 5, "\nCould not write a.igb\nInput/output error\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " failing fsync " + std::to_string(c.fail));
        write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
        write("a.igb", igb);
        write("88dxt1.dds", header);
        write("x.dds", header + pattern_bytes(32, 2));
        write("a.dds", "DDS an older image");
        std::filesystem::remove(path("fsync.log"));
        environment.set("TEXMONGER_FAIL_FSYNC", std::to_string(c.fail));
        EXPECT_EQ(texmonger(c.arguments).out, c.out);
        EXPECT_EQ(read("fsync.log"), [&] {
            std::string lines;
            for (std::size_t i = 0; i < c.calls; ++i) lines += "fsync\n";
            return lines;
        }());
        if (c.fail != 0 && c.arguments[0] == "-xdds") {
            EXPECT_EQ(read("a.dds"), "DDS an older image");
        }
        EXPECT_EQ(read("a.igb") != igb, c.igb_changed);
        EXPECT_FALSE(has_temporary_file(listing()));
    }
}

// A write that puts half its bytes on the disk and then meets a full disk: the half counts
// as a change, and the IGB file keeps its length. Its old bytes stay in the undo file, and
// the next run puts them back.
TEST_F(Interrupt, AShortWriteThenAFullDiskSaysWhatItCost) {
    ScopedEnvironment environment;
    if (!use_fault_injection(environment)) GTEST_SKIP() << kNoFaultInjection;
    environment.set("TEXMONGER_SHORT_WRITE", "a.igb");
    const std::string igb = pattern_bytes(8000, 1);
    write("Texmonger.cfg", "a.igb dxt5 64 64 2000 .\n");
    write("a.igb", igb);
    write("x.dds", test_images::dds_header("DXT5", 64, 64) + pattern_bytes(4096, 2));
    EXPECT_EQ(texmonger({"a.igb", "x.dds"}).out,
              "\nCould not write a.igb\nNo space left on device\n"
              "a.igb may be partly patched; its old bytes are kept in a.igb.texmonger-undo, and "
              "the next run on it puts them back\n");
    const std::string after = read("a.igb");
    EXPECT_EQ(after.size(), igb.size());
    EXPECT_EQ(after.substr(0, 2000), igb.substr(0, 2000));
    EXPECT_NE(after, igb);
    environment.set("TEXMONGER_SHORT_WRITE", "");
    write("6464dxt5.dds", test_images::dds_header("DXT5", 64, 64));
    write("a.dds", "");
    EXPECT_EQ(
        texmonger({"-xdds", "a.igb", "b.dds"}).out,
        "\na.igb was left partly patched by a run that was stopped; its old bytes are back\n" +
            decompiled("a.igb", "b.dds"));
    EXPECT_EQ(read("a.igb"), igb);
    EXPECT_FALSE(exists("a.igb.texmonger-undo"));
}

}  // namespace
}  // namespace e2e
