// The IGB reader against files that lie about themselves: every fault is one damage with
// its place, never a crash, a hang or an allocation beyond the file.
#include "igb/igb_listing.h"

#include <gtest/gtest.h>

#include "igb_files/sample_igb.h"

namespace {

using igb_test::igb_file;
using igb_test::Layout;
using igb_test::Sections;

// Writes little-endian, lowest byte first: 0x7FFFFFFF becomes FF FF FF 7F. A place outside the
// string makes at() throw, so a wrong offset fails the test instead of writing elsewhere.
void put_word(std::string& bytes, std::uint64_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes.at(at + k) = static_cast<char>(value >> (8 * k) & 0xFF);
}

// The inverse of put_word: it starts from the highest byte and shifts it up. The cast to unsigned
// char keeps a byte such as 0xF0 from being sign-extended over the bits already gathered.
std::uint32_t word_at(const std::string& bytes, std::uint64_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes.at(at + k));
    return value;
}

struct Sample {
    std::string bytes;
    Sections sections;
};

// igb_file also reports where it put each section, so a test can aim its damage by section instead
// of by a fixed offset.
Sample sample(std::uint32_t version, bool shared = false) {
    Layout layout;
    layout.version = version;
    layout.shared_entries = shared;
    layout.other_objects = 2;
    Sample made;
    made.bytes = igb_file(layout, igb_test::sample_images(), nullptr, &made.sections);
    return made;
}

TEST(IgbListing, ReadsEveryLayoutOfTheSampleAlike) {
    for (const igb_test::SampleLayout& layout : igb_test::sample_layouts()) {
        SCOPED_TRACE(layout.name);
        // The bytes are a temporary that lives until the call returns; the listing holds strings
        // of its own, so it can be used afterwards.
        const IgbListing listing =
            read_igb_bytes(igb_file(layout.layout, igb_test::sample_images()));
        ASSERT_EQ(listing.outcome, IgbOutcome::Read)
            << listing.damage << " at " << listing.damage_at;
        ASSERT_EQ(listing.pictures.size(), 10u);
        EXPECT_EQ(listing.big_endian, layout.layout.big_endian);
        EXPECT_EQ(listing.pictures[0].base.source_name, "C:\\Game Art\\hero skin.png");
        EXPECT_EQ(listing.pictures[0].levels.size(), 6u);
        EXPECT_EQ(listing.pictures[2].levels.size(), 5u);
        EXPECT_EQ(listing.pictures[2].levels.back().texels.size, 16u);  // 1 x 1, one block
        EXPECT_EQ(listing.pictures[3].base.palette_entries, 256u);
        EXPECT_TRUE(listing.pictures[7].external);
        EXPECT_EQ(listing.pictures[9].base.texels.size, 45u);
    }
}

// Versions 5 and 7 sit between those of the sample files: 5 keeps the slot shift of 4 with
// the info reference of 6, 7 the layout of 6.
TEST(IgbListing, ReadsVersionsFiveAndSeven) {
    for (const std::uint32_t version : {5u, 7u}) {
        SCOPED_TRACE(version);
        const IgbListing listing = read_igb_bytes(sample(version).bytes);
        ASSERT_EQ(listing.outcome, IgbOutcome::Read) << listing.damage;
        ASSERT_EQ(listing.pictures.size(), 10u);
        EXPECT_EQ(listing.pictures[1].base.source_name, "textures/hero_cloth.tga");
        // 256 entries of 4 bytes each.
        EXPECT_EQ(listing.pictures[3].base.palette.size, 1024u);
    }
}

TEST(IgbListing, EveryPrefixOfAFileIsRefusedAsDamagedOrNoIgbFile) {
    const std::string whole = sample(8).bytes;
    // Cuts the file at each possible length, from nothing to one byte short of the whole.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const IgbListing listing = read_igb_bytes(std::string_view(whole).substr(0, size));
        ASSERT_NE(listing.outcome, IgbOutcome::Read) << size;
        EXPECT_TRUE(listing.pictures.empty());
        // 48 bytes are a full header, so from there on the file is recognised and a cut must be
        // reported as damage, at a place no further than the cut. Shorter prefixes may also be no
        // IGB file at all, because the cookie ends at byte 44.
        if (size >= 48) {
            ASSERT_EQ(listing.outcome, IgbOutcome::Damaged) << size;
            EXPECT_LE(listing.damage_at, size) << listing.damage;
        }
    }
}

// The text in `what` carries marks such as {entries} in place of numbers, because the sections'
// places are known only once the sample is built.
struct DamageCase {
    const char* name;
    std::uint32_t version;
    bool shared;
    void (*damage)(Sample&);
    std::string what;  // with the byte it names
};

// The small fixed offsets are header words: 0 the entry buffer's size, 4 the entry count, 12 the
// object type count, 0x14 the object count, 0x18 the memory buffer's size. In the parent loop,
// offset 16 of the object type table is the parent word of its first row.
const DamageCase kDamage[] = {
    {"entry count past the file", 8, false, [](Sample& s) { put_word(s.bytes, 4, 0x7FFFFFFF); },
     "the entry count is too large for the entry buffer at byte {entries}"},
    {"entry buffer size past the file", 8, false,
     [](Sample& s) { put_word(s.bytes, 0, 0xFFFFFFF0); },
     "the entry buffer of 4294967280 bytes runs past the end of the file at byte {entries}"},
    {"object type count past its table", 6, false,
     [](Sample& s) { put_word(s.bytes, 12, 0x10000000); },
     "the object type count is too large for the object type table at byte {meta_objects}"},
    {"memory buffer one word longer", 4, false,
     [](Sample& s) { put_word(s.bytes, 0x18, word_at(s.bytes, 0x18) + 4); },
     "the memory blocks take 13172 bytes where the header declares 13176 at byte {memory}"},
    {"object count one more", 8, false,
     [](Sample& s) { put_word(s.bytes, 0x14, word_at(s.bytes, 0x14) + 1); },
     "the directory names 28 objects and 24 memory blocks where the header counts 29 and 24 at "
     "byte {info}"},
    {"a parent loop", 8, false,
     [](Sample& s) { put_word(s.bytes, s.sections.meta_objects + 16, 5); },
     "the parents of object type igObject run in a loop at byte {meta_objects}"},
    {"an entry record one word short", 4, false,
     [](Sample& s) {
         // The second word of the first entry record is its size; taking 4 away leaves the 20
         // bytes that the message names.
         put_word(s.bytes, s.sections.entries + 4, word_at(s.bytes, s.sections.entries + 4) - 4);
     },
     "a record of igMemoryDirEntry declares 20 bytes, fewer than its fields take at byte "
     "{entries}"},
    {"an object of another type than its entry", 6, false,
     [](Sample& s) { put_word(s.bytes, s.sections.objects, 11); },
     "an object of type igNode where its entry says igImage at byte {objects}"},
    {"an index past the entries", 8, true,
     [](Sample& s) {
         // Two bytes of FF make the index 65535, the largest a half word holds, against 16
         // entries.
         s.bytes.at(s.sections.objects - 6) = '\xFF';
         s.bytes.at(s.sections.objects - 5) = '\xFF';
     },
     "the index block names entry 65535 of 16 at byte {index_last}"},
};

TEST(IgbListing, EachDamageIsOneMessageWithItsPlace) {
    for (const DamageCase& c : kDamage) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh sample, so no damage carries over to the next.
        Sample s = sample(c.version, c.shared);
        c.damage(s);
        std::string what = c.what;
        // The last two places are counted back from the objects: the info word takes the 4 bytes
        // before them, and the last index the 2 bytes before that.
        const std::pair<const char*, std::uint64_t> places[] = {
            {"{entries}", s.sections.entries},  {"{objects}", s.sections.objects},
            {"{memory}", s.sections.memory},    {"{meta_objects}", s.sections.meta_objects},
            {"{info}", s.sections.objects - 4}, {"{index_last}", s.sections.objects - 6}};
        for (const auto& [mark, at] : places) {
            const std::size_t found = what.find(mark);
            // Marks that a message lacks are passed over; only the first occurrence of a mark is
            // replaced.
            if (found != std::string::npos)
                what.replace(found, std::string(mark).size(), std::to_string(at));
        }
        const IgbListing listing = read_igb_bytes(s.bytes);
        ASSERT_EQ(listing.outcome, IgbOutcome::Damaged);
        EXPECT_EQ(listing.damage + " at byte " + std::to_string(listing.damage_at), what);
    }
}

TEST(IgbListing, OtherVersionsAndOtherFilesAreToldApart) {
    Sample s = sample(8);
    // The low half of this word is the version and the high half the flags, so the mask changes
    // the version to 9 and keeps the flags.
    put_word(s.bytes, 0x2C, (word_at(s.bytes, 0x2C) & 0xFFFF0000u) | 9);
    IgbListing listing = read_igb_bytes(s.bytes);
    EXPECT_EQ(listing.outcome, IgbOutcome::Version);
    EXPECT_EQ(listing.version, 9u);
    // These 108 bytes are more than a header takes, so it is the zero word where the cookie
    // belongs, not the length, that makes this no IGB file.
    listing = read_igb_bytes(std::string("\x89PNG\r\n\x1A\n", 8) + std::string(100, '\0'));
    EXPECT_EQ(listing.outcome, IgbOutcome::NotIgb);
}

}  // namespace
