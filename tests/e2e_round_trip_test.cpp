// Decompiling a texture and compiling the image back unchanged leaves the IGB file
// identical, byte for byte, for every format.
#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

struct RoundTripCase {
    std::string fields;  // after "a.igb "
    std::string template_name;
    std::string image;
};

class RoundTrip : public ToolTest {};

TEST_F(RoundTrip, LeavesTheIgbIdentical) {
    const RoundTripCase cases[] = {
        {"dxt5 128 128 1234 .", "128128dxt5.dds", "a.dds"},
        {"DXT1 64 32 3 .", "6432dxt1.dds", "a.dds"},
        {"ps2 64 32 20000 64 .", "6432.dds", "a.dds"},
        {"ragb 32 16 999 .", "3216.bmp", "a.bmp"},
        {"bgra 32 16 999 .", "3216.bmp", "a.bmp"},
        {"BGRA 5 3 7 .", "53.bmp", "a.bmp"},
        {"bgr 5 3 11 .", "53bgr.bmp", "a.bmp"},  // rows of 15 bytes, padded to 16 in the BMP
        {"BGR 32 16 999 .", "3216bgr.bmp", "a.bmp"},
    };
    std::string igb = pattern_bytes(30000, 5);
    igb.replace(20000, 1024, test_images::all_values_palette());
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.fields);
        write("a.igb", igb);
        write(c.template_name, test_images::header_for_line(c.fields));
        write("Texmonger.cfg", "a.igb " + c.fields + "\n");
        std::filesystem::remove(path(c.image));
        ASSERT_EQ(texmonger({"-xdds", "a.igb", c.image}).out, decompiled("a.igb", c.image));
        ASSERT_EQ(texmonger({"a.igb", c.image}).out, compiled("a.igb", c.image));
        EXPECT_EQ(read("a.igb"), igb);
    }
}

}  // namespace
}  // namespace e2e
