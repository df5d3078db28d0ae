#pragma once

// Whether a Texmonger.cfg line that texmonger-templates found moves the texture that the IGB
// writer put there: both ways, through PNG and through DDS or BMP, every level it lists.

#include <string>

#include "e2e_support.h"
#include "igb_files/igb_writer.h"

namespace e2e {

// A line as texmonger-templates wrote it, and what the writer put where it points.
struct LineUnderTest {
    std::string igb;
    std::string line;  // without its line end
    igb_test::Image image;
    igb_test::Placed placed;
};

class IgbLineTest : public ToolTest {
protected:
    // Decompiles the line to PNG through `cfg` and Compiles it back; then, from a cfg of that
    // line alone, to DDS or BMP and back; then compiles an edited PNG. Each Decompile must
    // give the writer's texels, each Compile land every byte of every level the line lists
    // and no other. The IGB file is left as it was.
    void check_line(const LineUnderTest& t, const std::string& cfg);

private:
    void check_png(const LineUnderTest& t, const std::string& cfg);
    void check_dds_or_bmp(const LineUnderTest& t);
    void check_edited_png(const LineUnderTest& t, const std::string& cfg);
};

}  // namespace e2e
