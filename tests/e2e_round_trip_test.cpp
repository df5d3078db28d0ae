// Decompiling a texture and compiling the image back unchanged leaves the IGB file
// identical, byte for byte, for every format.
#include <chrono>

#include "e2e_support.h"
#include "image_bytes.h"
#include "syscall_trace.h"

namespace e2e {
namespace {

struct RoundTripCase {
    std::string fields;  // after "a.igb "
    std::string template_name;
    std::string image;
};

class RoundTrip : public ToolTest {};

const RoundTripCase kCases[] = {
    {"dxt5 128 128 1234 .", "128128dxt5.dds", "a.dds"},
    {"DXT1 64 32 3 .", "6432dxt1.dds", "a.dds"},
    {"ps2 64 32 20000 64 .", "6432.dds", "a.dds"},
    {"ragb 32 16 999 .", "3216.bmp", "a.bmp"},
    {"bgra 32 16 999 .", "3216.bmp", "a.bmp"},
    {"BGRA 5 3 7 .", "53.bmp", "a.bmp"},
    {"bgr 5 3 11 .", "53bgr.bmp", "a.bmp"},  // rows of 15 bytes, padded to 16 in the BMP
    {"BGR 32 16 999 .", "3216bgr.bmp", "a.bmp"},
};

std::string round_trip_igb() {
    std::string igb = pattern_bytes(30000, 5);
    igb.replace(20000, 1024, test_images::all_values_palette());
    return igb;
}

TEST_F(RoundTrip, LeavesTheIgbIdentical) {
    const std::string igb = round_trip_igb();
    for (const RoundTripCase& c : kCases) {
        SCOPED_TRACE(c.fields);
        write("a.igb", igb);
        write(c.template_name, test_images::header_for_line(c.fields));
        write("Texmonger.cfg", "a.igb " + c.fields + "\n");
        std::filesystem::remove(path(c.image));
        ASSERT_EQ(texmonger({"-xdds", "a.igb", c.image}).out, decompiled("a.igb", c.image));
        ASSERT_EQ(texmonger({"a.igb", c.image}).out, already_holds("a.igb", c.image));
        EXPECT_EQ(read("a.igb"), igb);
    }
}

// An untouched image, DDS, BMP or PNG, compiled back writes nothing: no undo file, no write,
// no flush, and the IGB file keeps its modification time. One changed byte in the IGB file
// makes the same Compile write it, with one flush.
TEST_F(RoundTrip, AnUnchangedCompileWritesNothing) {
    if (windows_runner()) GTEST_SKIP() << "strace";
    const std::string igb = round_trip_igb();
    const auto long_ago =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const RoundTripCase& c : kCases) {
        for (const std::string& image : {c.image, std::string("a.png")}) {
            SCOPED_TRACE(c.fields + " " + image);
            write("a.igb", igb);
            write(c.template_name, test_images::header_for_line(c.fields));
            write("Texmonger.cfg", "a.igb " + c.fields + "\n");
            std::filesystem::remove(path(image));
            ASSERT_EQ(texmonger({"-xdds", "a.igb", image}).out, decompiled("a.igb", image));
            std::filesystem::last_write_time(path("a.igb"), long_ago);
            const TracedRun same = traced_run(folder_, {"a.igb", image});
            EXPECT_EQ(same.run.out, already_holds("a.igb", image));
            EXPECT_EQ(std::filesystem::last_write_time(path("a.igb")), long_ago);
            EXPECT_EQ(read("a.igb"), igb);
            ASSERT_FALSE(same.calls.empty());  // strace ran
            for (const char* call :
                 {"write(", "fsync(", "fdatasync(", "ftruncate(", "fallocate("}) {
                EXPECT_EQ(calls_on(same, path("a.igb"), call), 0u) << call;
            }
            for (const std::string& line : same.calls) {
                EXPECT_EQ(line.find("texmonger-undo"), std::string::npos) << line;
            }
            // The control: a byte of the texture that differs is written, and flushed once.
            std::string changed = igb;
            const std::size_t at =
                std::stoul(c.fields.substr(c.fields.rfind(' ', c.fields.size() - 3) + 1));
            changed[at] = static_cast<char>(changed[at] ^ 0x10);
            write("a.igb", changed);
            const TracedRun other = traced_run(folder_, {"a.igb", image});
            EXPECT_EQ(other.run.out, compiled("a.igb", image));
            if (image != "a.png") {  // a PNG's blocks are made anew
                EXPECT_EQ(read("a.igb"), igb);
            }
            EXPECT_EQ(calls_on(other, path("a.igb"), "fsync("), 1u);
        }
    }
}

}  // namespace
}  // namespace e2e
