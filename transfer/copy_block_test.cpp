/*
 * Runs copy_block on real files in a temporary folder and compares what arrives with what was
 * sent, for a copy of several pieces, a source that ends early and a source that never opened. The
 * output is closed before it is read back, so that the comparison sees the finished file.
 */
#include "transfer/copy_block.h"

#include <gtest/gtest.h>

#include "tests/temp_folder.h"

namespace {

class CopyBlock : public test_files::TempFolderTest {
protected:
    std::string name_of(const char* name) const { return path(name).string(); }
};

std::string counting_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    // i * 31 alone repeats every 256 bytes, so whole pieces could change places unnoticed. The
    // slow term i / 977 prevents that: byte 0 is 0, but byte 1 << 20 is 1073 modulo 256, which is
    // 49.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 31 + i / 977);
    return bytes;
}

// A copy through a fresh buffer, texels kept; `written` counts what reached `out`.
CopyOutcome copy(FileStream& in, std::uint64_t from, FileStream& out, std::uint64_t to,
                 std::uint64_t count, std::uint64_t& written) {
    CopyBuffer buffer;
    return copy_block(in, from, out, to, count, buffer, TexelOrder::Kept, OnInterrupt::Stop,
                      written);
}

TEST_F(CopyBlock, MovesBlocksLargerThanItsBufferIntact) {
    const std::string source = counting_bytes((3 << 20) + 12345);
    write("in", source);
    write("out", std::string(10, '-'));
    FileStream in = open_for_reading(name_of("in"));
    FileStream out = open_for_patching(name_of("out"));
    std::uint64_t written = 0;
    // Takes three full pieces and a last one of 12338 bytes. The differing offsets, 7 and 4, would
    // show a mix-up of the two positions.
    EXPECT_EQ(copy(in, 7, out, 4, source.size() - 7, written), CopyOutcome::Copied);
    EXPECT_EQ(written, source.size() - 7);
    EXPECT_TRUE(close_stream(in));
    EXPECT_TRUE(close_stream(out));
    EXPECT_EQ(read("out"), std::string(4, '-') + source.substr(7));
}

TEST_F(CopyBlock, AShortReadWritesOnlyWholePiecesThatWereRead) {
    const std::string source = counting_bytes((1 << 20) + 100);
    write("in", source);
    write("out", "");
    FileStream in = open_for_reading(name_of("in"));
    FileStream out = open_for_patching(name_of("out"));
    std::uint64_t written = 0;
    // Asks for two pieces where the source has one and 100 bytes. The second read comes up short,
    // so its 100 bytes are dropped and `written` stays at one piece.
    EXPECT_EQ(copy(in, 0, out, 0, (2 << 20), written), CopyOutcome::ReadFailed);
    EXPECT_EQ(written, 1u << 20);
    (void)close_stream(in);
    (void)close_stream(out);
    EXPECT_EQ(read("out"), source.substr(0, 1 << 20));  // nothing that was not read
}

TEST_F(CopyBlock, AFailedStreamCopiesNothing) {
    write("out", "keep");
    FileStream in = open_for_reading(name_of("missing"));
    FileStream out = open_for_patching(name_of("out"));
    std::uint64_t written = 0;
    // The failed open shows up as a short first read, before anything is written.
    EXPECT_EQ(copy(in, 0, out, 0, 4, written), CopyOutcome::ReadFailed);
    EXPECT_EQ(written, 0u);
    (void)close_stream(out);
    EXPECT_EQ(read("out"), "keep");
}

}  // namespace
