// Texmonger --all and -xdds --all: every line of Texmonger.cfg in one run, each with its
// single run's own messages, then the count; one line's fault does not stop the others.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/image_bytes.h"
#include "tests/injected_runs.h"
#include "tests/png_builder.h"
#include "tests/png_pictures.h"
#include "tests/syscall_trace.h"

namespace e2e {
namespace {

using test_png::paint;
using test_png::picture_of;
using test_png::png_of;

const std::string kNoImage =
    "Line 4 names no image; add a name such as hero_skin.png after its final dot to include it\n";

// Four lines over two IGB files, saved as Notepad saves them: a byte-order mark and CR LF.
// a.igb: a dxt1 chain (32 + 8 + 8 + 8 bytes at 100, 132, 140, 148) and a ragb texture (64
// bytes at 500). b.igb: a ps2 texture (a palette of 256 grey, opaque colours, then 32 x 32
// indices), and a dxt5 line that names no image.
class All : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        a_ = pattern_bytes(3000, 3);
        b_ = grey_palette() + indices() + pattern_bytes(16, 4);
        write("a.igb", a_);
        write("b.igb", b_);
        write("Texmonger.cfg",
              "\xEF\xBB\xBF"
              "a.igb dxt1 8 8 100 4 4 132 2 2 140 1 1 148 . skin.dds\r\n"
              "b.igb ps2 32 32 0 1024 . grey.png\r\n"
              "a.igb ragb 4 4 500 . paint.bmp\r\n"
              "b.igb dxt5 4 4 2048 .\r\n"
              "\r\n");  // an empty line: no texture, and no fault
        write("88dxt1.dds", test_images::header_for_line("dxt1 8 8 100 ."));
        write("44.bmp", test_images::header_for_line("ragb 4 4 500 ."));
    }
    static std::string grey_palette() {
        std::string palette(1024, '\0');
        for (std::size_t e = 0; e < 256; ++e) {
            palette.replace(4 * e, 4, std::string(3, static_cast<char>(e)) + '\xFF');
        }
        return palette;
    }
    static std::string indices() {
        std::string bytes(1024, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 256);
        return bytes;
    }
    std::string a_;
    std::string b_;
};

TEST_F(All, DecompilesEveryLineThatNamesAnImageAndSaysWhatFailed) {
    struct Case {
        const char* what;
        bool template_there;
        std::string report;
        int status;
    };
    const Case cases[] = {
        {"every line", true,
         decompiled("a.igb", "skin.dds") + decompiled("b.igb", "grey.png") +
             decompiled("a.igb", "paint.bmp") + kNoImage + "\nDecompiled 3 of 3 textures\n\n",
         0},
        // The ragb line's template is missing: its single run's own message, and the others go on.
        {"a missing template", false, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* image : {"skin.dds", "grey.png", "paint.bmp"}) {
            std::filesystem::remove(path(image));
        }
        std::string report = c.report;
        if (!c.template_there) {
            std::filesystem::remove(path("44.bmp"));
            const std::string refusal = texmonger({"-xdds", "a.igb", "paint.bmp"}).out;
            ASSERT_EQ(refusal.find("Decompiled"), std::string::npos);
            report = decompiled("a.igb", "skin.dds");
            report += decompiled("b.igb", "grey.png");
            report += refusal;
            report += kNoImage;
            report += "\nDecompiled 2 of 3 textures, 1 failed\n\n";
        }
        const ToolRun run = texmonger({"-xdds", "--all"});
        EXPECT_EQ(run.out, report);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(read("skin.dds").substr(128),
                  a_.substr(100, 32) + a_.substr(132, 8) + a_.substr(140, 8) + a_.substr(148, 8));
        EXPECT_EQ(picture_of(read("grey.png")).width, 32u);
        EXPECT_EQ(std::filesystem::exists(path("paint.bmp")), c.template_there);
        EXPECT_EQ(read("a.igb"), a_);
        EXPECT_EQ(read("b.igb"), b_);
    }
}

// Decompiled, then edited: one chain level of skin.dds, grey.png painted in colours the
// palette lacks (its warning), paint.bmp refused as a DDS file. The second run finds
// nothing to change and writes nothing; a missing image is skipped.
TEST_F(All, CompilesEveryImageThatIsThereAndWritesOnlyWhatChanged) {
    if (windows_runner()) GTEST_SKIP() << "strace";
    ASSERT_EQ(texmonger({"-xdds", "--all"}).status, 0);
    std::string skin = read("skin.dds");
    skin.replace(128 + 32, 8, "EDITED!!");  // the 4 x 4 level
    write("skin.dds", skin);
    RgbaImage grey = picture_of(read("grey.png"));
    paint(grey, 0, 0, 2, 1, 0xFF0005FF);  // two texels of a colour the grey palette lacks
    write("grey.png", png_of(grey));
    write("paint.bmp", test_images::dds_header("DXT1", 4, 4) + std::string(8, 'x'));
    const std::string refusal = texmonger({"a.igb", "paint.bmp"}).out;
    ASSERT_EQ(refusal.find("Compiled"), std::string::npos);
    ASSERT_EQ(read("a.igb"), a_);

    TracedRun first = traced_run(folder_, {"--all"});
    EXPECT_EQ(first.run.out,
              compiled("a.igb", "skin.dds") +
                  "\nWarning: grey.png has 1 colour that b.igb's palette cannot hold; 2 texels "
                  "took the nearest palette colour\n" +
                  compiled("b.igb", "grey.png") + refusal + kNoImage +
                  "\nCompiled 2 of 3 textures, 1 failed\n\n");
    EXPECT_EQ(first.run.status, 1);
    std::string a = a_;
    a.replace(132, 8, "EDITED!!");
    EXPECT_EQ(read("a.igb"), a);  // every other byte as it was
    const std::string b = read("b.igb");
    EXPECT_EQ(b.substr(0, 1024), b_.substr(0, 1024));
    EXPECT_EQ(b.substr(1026), b_.substr(1026));
    EXPECT_NE(b.substr(1024, 2), b_.substr(1024, 2));
    EXPECT_EQ(calls_on(first, path("a.igb"), "fsync("), 1u);
    EXPECT_EQ(calls_on(first, path("b.igb"), "fsync("), 1u);

    std::filesystem::remove(path("paint.bmp"));
    TracedRun second = traced_run(folder_, {"--all"});
    EXPECT_EQ(second.run.out, already_holds("a.igb", "skin.dds") +
                                  "\nWarning: grey.png has 1 colour that b.igb's palette cannot "
                                  "hold; 2 texels took the nearest palette colour\n" +
                                  already_holds("b.igb", "grey.png") +
                                  "Skipped paint.bmp: it does not exist\n" + kNoImage +
                                  "\nCompiled 2 of 3 textures\n\n");
    EXPECT_EQ(second.run.status, 0);
    EXPECT_EQ(read("a.igb"), a);
    EXPECT_EQ(read("b.igb"), b);
    for (const char* igb : {"a.igb", "b.igb"}) {
        EXPECT_EQ(calls_on(second, path(igb), "fsync("), 0u) << igb;
        EXPECT_EQ(calls_on(second, path(igb), "write("), 0u) << igb;
    }
}

// Three textures of a.igb, the middle one refused, around one of b.igb: each IGB file's
// lines are written together, in one open for writing, with one undo file and one flush.
class Grouped : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        write("a.igb", a_);
        write("b.igb", b_);
        write("Texmonger.cfg",
              "a.igb dxt1 4 4 100 . x.dds\nb.igb dxt1 4 4 200 . z.dds\n"
              "a.igb dxt1 4 4 300 . bad.dds\na.igb dxt1 4 4 400 . y.dds\n");
        for (const char* image : {"x.dds", "y.dds", "z.dds"}) {
            write(image, test_images::dds_header("DXT1", 4, 4) + image + "!!!");
        }
        write("bad.dds", "BM, not a DDS file at all");
    }
    // The run under strace where there is one; elsewhere (wine) with no calls seen.
    TracedRun run_traced(const std::vector<std::string>& arguments) const {
        return windows_runner() ? TracedRun{texmonger(arguments), {}}
                                : traced_run(folder_, arguments);
    }
    // The report of the refused line, as its single run gives it.
    std::string refusal() const { return texmonger({"a.igb", "bad.dds"}).out; }
    // `igb` as it was, with each 8-byte texture at `offsets` from the image that `names`.
    static std::string patched(std::string igb, const std::vector<std::size_t>& offsets,
                               const std::string& names) {
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            igb.replace(offsets[i], 8, std::string(1, names[i]) + ".dds!!!");
        }
        return igb;
    }
    const std::string a_ = pattern_bytes(1000, 3);
    const std::string b_ = pattern_bytes(1000, 4);
};

TEST_F(Grouped, OneIgbFilesLinesShareOneOpenOneUndoFileAndOneFlush) {
    const std::string refused = refusal();
    ASSERT_EQ(refused.find("Compiled"), std::string::npos);
    const TracedRun traced = run_traced({"--all"});
    EXPECT_EQ(traced.run.out, compiled("a.igb", "x.dds") + compiled("b.igb", "z.dds") + refused +
                                  compiled("a.igb", "y.dds") +
                                  "\nCompiled 3 of 4 textures, 1 failed\n\n");
    EXPECT_EQ(traced.run.status, 1);
    EXPECT_EQ(read("a.igb"), patched(a_, {100, 400}, "xy"));  // every other byte as it was
    EXPECT_EQ(read("b.igb"), patched(b_, {200}, "z"));
    for (const char* igb : {"a.igb", "b.igb"}) {
        if (windows_runner()) break;  // no strace
        SCOPED_TRACE(igb);
        EXPECT_EQ(calls_on(traced, path(igb), "fsync("), 1u);
        EXPECT_EQ(calls_on(traced, path(igb), "O_RDWR"), 1u);
        const std::string undo = '"' + std::string(igb) + ".texmonger-undo\"";
        EXPECT_EQ(std::count_if(traced.calls.begin(), traced.calls.end(),
                                [&](const std::string& call) {
                                    return call.find("rename(") != std::string::npos &&
                                           call.find(undo) != std::string::npos;
                                }),
                  1);
    }
    EXPECT_FALSE(exists("a.igb.texmonger-undo"));
}

// Two lines over the same bytes: the second is checked against what the first wrote, as
// two single runs would be, so the bytes of the first go back, and it says "Compiled". Each
// is written with its own flush.
TEST_F(Grouped, ALineOverTheBytesOfAnEarlierOneIsCheckedAfterItsWrite) {
    write("Texmonger.cfg", "a.igb dxt1 4 4 100 . x.dds\na.igb dxt1 4 4 100 . old.dds\n");
    write("old.dds", test_images::dds_header("DXT1", 4, 4) + a_.substr(100, 8));
    const TracedRun traced = run_traced({"--all"});
    EXPECT_EQ(traced.run.out, compiled("a.igb", "x.dds") + compiled("a.igb", "old.dds") +
                                  "\nCompiled 2 of 2 textures\n\n");
    EXPECT_EQ(read("a.igb"), a_);
    if (windows_runner()) return;  // no strace
    EXPECT_EQ(calls_on(traced, path("a.igb"), "fsync("), 2u);
    EXPECT_EQ(calls_on(traced, path("a.igb"), "O_RDWR"), 1u);
}

// A write fault in a.igb's lines: a flush that fails puts its old bytes back, and a disk that
// fills up halfway leaves them in the undo file for the next run. Either way none of its
// lines is done, and b.igb's line still is.
TEST_F(Grouped, AWriteFaultStopsOnlyThatIgbFilesLines) {
    ScopedEnvironment environment;
    if (windows_runner() || !use_fault_injection(environment)) GTEST_SKIP() << kNoFaultInjection;
    const std::string refused = refusal();
    struct Case {
        const char* variable;
        const char* value;
        std::string report;
        bool a_old;  // a.igb holds its old bytes right after the run
    };
    const Case cases[] = {
        // The undo file and its folder are flushed first: the third flush is a.igb's own.
        {"TEXMONGER_FAIL_FSYNC", "3",
         "Skipped x.dds: a.igb keeps its old bytes after the fault at line 4; run Texmonger "
         "again once that fault is mended\n" +
             compiled("b.igb", "z.dds") + refused + "\nCould not write a.igb\nInput/output error\n",
         true},
        {"TEXMONGER_SHORT_WRITE", "a.igb",
         "\nCould not write a.igb\nNo space left on device\na.igb may be partly patched; its "
         "old bytes are kept in a.igb.texmonger-undo, and the next run on it puts them back\n" +
             compiled("b.igb", "z.dds") + refused +
             "Skipped y.dds: a.igb may be partly patched after the fault at line 1, but not this "
             "texture; run Texmonger on it again once that fault is mended\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        write("a.igb", a_);
        write("b.igb", b_);
        environment.set(c.variable, c.value);
        const ToolRun run = texmonger({"--all"});
        environment.set(c.variable, "");
        EXPECT_EQ(run.out, c.report + "\nCompiled 1 of 4 textures, 3 failed\n\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(read("a.igb") == a_, c.a_old);
        EXPECT_EQ(exists("a.igb.texmonger-undo"), !c.a_old);
        EXPECT_EQ(read("b.igb"), patched(b_, {200}, "z"));
        // The next run puts the old bytes back first, then writes every line of a.igb.
        write("b.igb", b_);
        std::string report = c.a_old ? ""
                                     : "\na.igb was left partly patched by a run that was "
                                       "stopped; its old bytes are back\n";
        report += compiled("a.igb", "x.dds");
        report += compiled("b.igb", "z.dds");
        report += refused;
        report += compiled("a.igb", "y.dds");
        report += "\nCompiled 3 of 4 textures, 1 failed\n\n";
        EXPECT_EQ(texmonger({"--all"}).out, report);
        EXPECT_EQ(read("a.igb"), patched(a_, {100, 400}, "xy"));
        EXPECT_FALSE(exists("a.igb.texmonger-undo"));
    }
}

// More lines of one IGB file than the files that may be open at once: each line lets its
// image go once it is written, so every one is compiled, in batches.
TEST_F(Grouped, MoreLinesThanOpenFilesAreAllCompiled) {
    if (windows_runner()) GTEST_SKIP() << "the open-file limit is set the POSIX way";
    constexpr int kLines = 400;
    std::string cfg;
    std::string expected;
    std::string igb = pattern_bytes(8 * kLines + 100, 5);
    for (int i = 0; i < kLines; ++i) {
        const std::string image = "t" + std::to_string(i) + ".dds";
        cfg += "a.igb dxt1 4 4 " + std::to_string(100 + 8 * i) + " . " + image + "\n";
        const std::string texels = pattern_bytes(8, 1000 + i);
        write(image, test_images::dds_header("DXT1", 4, 4) + texels);
        igb.replace(100 + 8 * static_cast<std::size_t>(i), 8, texels);
        expected += compiled("a.igb", image);
    }
    write("Texmonger.cfg", cfg);
    write("a.igb", pattern_bytes(8 * kLines + 100, 5));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 300;  // the tool inherits it; above one batch's images, below all of them
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const ToolRun run = texmonger({"--all"});
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(run.out, expected + "\nCompiled 400 of 400 textures\n\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("a.igb"), igb);
}

// A line that cannot be read is reported with its number and cause, counts as failed, and
// the lines after it are still done.
TEST_F(All, AFaultyLineFailsAloneWithItsNumber) {
    write("Texmonger.cfg", "a.igb dxt7 8 8 100 . bad.dds\na.igb ragb 4 4 500 . paint.bmp\n");
    const ToolRun run = texmonger({"-xdds", "--all"});
    EXPECT_EQ(run.out,
              "Line 1 of Texmonger.cfg: The line for a.igb has dxt7 where dxt1, dxt3, dxt5, ps2, "
              "ragb, bgra or bgr belongs (lower or upper case)\n" +
                  decompiled("a.igb", "paint.bmp") + "\nDecompiled 1 of 2 textures, 1 failed\n\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(path("bad.dds")));
}

// Without Texmonger.cfg, --all says so, as a single run does, and ends with status 1.
TEST_F(All, WithoutTheCfgSaysSo) {
    std::filesystem::remove(path("Texmonger.cfg"));
    const ToolRun run = texmonger({"--all"});
    EXPECT_EQ(run.out,
              "\nTexmonger.cfg not configured properly \nCould not find the cfg file \n"
              "igb_name =  dds_name = \nThere is no Texmonger.cfg in " +
                  folder_as_seen(folder_) + "\n");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace e2e
