// Every system call and allocation of a run fails in turn (sampled where a run makes many):
// whatever fails, the run ends with a message, never a crash; the IGB file is the old one,
// or the new one after a report, or said to be partly patched and put back by the next run;
// an old image keeps its bytes; and no temporary or undo file is left.
#include <fstream>
#include <map>
#include <sstream>

#include "e2e_support.h"
#include "image_bytes.h"
#include "injected_runs.h"
#include "png_pictures.h"

namespace e2e {
namespace {

constexpr const char* kCalls[] = {"open",      "read",     "write",  "lseek",     "fstat",
                                  "close",     "rename",   "unlink", "fsync",     "flock",
                                  "ftruncate", "mkostemp", "fchmod", "fallocate", "allocation"};
constexpr long kMostPerCall = 40;  // indices tried per call: all of them, or spread as evenly

struct Scenario {
    const char* what;
    std::string cfg;
    std::vector<std::string> arguments;
    std::string image;      // the image that the run reads or replaces
    std::string old_image;  // its content before the run
};

class FaultMatrix : public ToolTest {
protected:
    // How often each call was made in a run without faults.
    std::map<std::string, long> counts(const Scenario& s) {
        ScopedEnvironment environment;
        (void)use_fault_injection(environment);
        environment.set("TEXMONGER_CALL_COUNTS", path("counts").string());
        reset(s);
        (void)texmonger(s.arguments);
        std::map<std::string, long> result;
        std::istringstream lines(read("counts"));
        std::string name;
        for (long count = 0; lines >> name >> count;) result[name] = count;
        std::filesystem::remove(path("counts"));
        return result;
    }
    void reset(const Scenario& s) {
        write("Texmonger.cfg", s.cfg);
        write("a.igb", igb_);
        write(s.image, s.old_image);
    }
    const std::string igb_ = pattern_bytes(9000, 1);
};

bool temporary_or_undo(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name[0] == '.' || name.find(".texmonger-undo") != std::string::npos) return true;
    }
    return false;
}

TEST_F(FaultMatrix, EveryFailingCallLeavesNothingHalfDone) {
    ScopedEnvironment outer;
    if (windows_runner() || !use_fault_injection(outer)) GTEST_SKIP() << kNoFaultInjection;
    RgbaImage picture{16, 16, std::vector<unsigned char>(std::size_t{16} * 16 * 4)};
    for (std::size_t i = 0; i < picture.texels.size(); ++i) {
        picture.texels[i] = static_cast<unsigned char>(i * 7 + i / 64);
    }
    const std::string png = test_png::png_of(picture);
    const std::string dds = test_images::dds_header("DXT1", 64, 64) + pattern_bytes(2048, 2);
    write("6464dxt1.dds", test_images::dds_header("DXT1", 64, 64));
    const Scenario scenarios[] = {
        {"DDS Compile", "a.igb dxt1 64 64 100 .\n", {"a.igb", "x.dds"}, "x.dds", dds},
        {"DDS Decompile",
         "a.igb dxt1 64 64 100 .\n",
         {"-xdds", "a.igb", "a.dds"},
         "a.dds",
         "DDS an older image"},
        {"PNG Compile", "a.igb dxt5 16 16 3000 .\n", {"a.igb", "x.png"}, "x.png", png},
        {"PNG Decompile", "a.igb ragb 16 16 5000 .\n", {"-xdds", "a.igb", "a.png"}, "a.png", png},
    };
    for (const Scenario& s : scenarios) {
        int runs = 0;
        int clean = 0;
        const bool compile = s.arguments[0] != "-xdds";
        const std::map<std::string, long> made = counts(s);
        reset(s);
        const std::string report = texmonger(s.arguments).out;
        const std::string new_igb = read("a.igb");
        const std::string new_image = read(s.image);
        for (const char* call : kCalls) {
            const long count = made.count(call) != 0 ? made.at(call) : 0;
            const long tried = std::min(count, kMostPerCall);
            for (long k = 0; k < tried; ++k) {
                const long index = tried == count ? k + 1 : 1 + k * (count - 1) / (tried - 1);
                SCOPED_TRACE(std::string(s.what) + ", " + call + " " + std::to_string(index) +
                             " of " + std::to_string(count));
                reset(s);
                ScopedEnvironment environment;
                environment.set("TEXMONGER_FAIL_CALL",
                                std::string(call) + ":" + std::to_string(index));
                const ToolRun run = texmonger(s.arguments);
                ++runs;
                clean += run.out == report ? 1 : 0;
                EXPECT_EQ(run.status, 0) << run.out;
                EXPECT_FALSE(run.out.empty());
                const std::string igb = read("a.igb");
                if (igb != igb_ && igb != new_igb) {
                    EXPECT_NE(run.out.find("may be partly patched"), std::string::npos) << run.out;
                }
                if (run.out == report) {
                    EXPECT_EQ(igb, new_igb);
                    EXPECT_EQ(read(s.image), new_image);
                } else {
                    EXPECT_EQ(read(s.image), s.old_image);
                    if (!compile) {
                        EXPECT_EQ(igb, igb_);
                    }
                }
                // What a stopped Compile kept, the next run puts back; nothing else is left.
                environment.set("TEXMONGER_FAIL_CALL", "");
                if (exists("a.igb.texmonger-undo")) {
                    EXPECT_NE(templates({"--check"}).out.find("its old bytes are back"),
                              std::string::npos);
                    EXPECT_EQ(read("a.igb"), igb_);
                }
                EXPECT_FALSE(temporary_or_undo(listing()));
                if (::testing::Test::HasFailure()) return;
            }
        }
        std::cout << s.what << ": " << runs << " runs with a failing call, " << clean
                  << " of them unaffected, none left anything half done\n";
    }
}

}  // namespace
}  // namespace e2e
