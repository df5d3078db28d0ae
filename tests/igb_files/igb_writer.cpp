/*
 * Turns a list of images into the bytes of one file in three steps. First, igb_file has Builder
 * append every image, palette, texel block, list and node to one item list, where an item's index
 * is its reference. Second, each item is written into separate object, memory and entry buffers.
 * Third, the header is written from the finished buffers' sizes and counts, and the sections are
 * joined behind it. The class table from metas_for drives how records are written and is itself
 * written to the file, so the two agree. References are settled by the order of adding, so an item
 * must be added before another can point to it.
 */
#include "igb_writer.h"

#include <map>
#include <tuple>
#include <utility>

namespace igb_test {
namespace {

// The values go into the file as indices into kTypeNames, so both lists must keep the same order.
// The enum is unscoped so that a value converts to a plain number without a cast.
enum Type : std::uint16_t { Int, UInt, String, ObjectRef, MemoryRef, UChar, Bool, Enum, UShort };
const char* const kTypeNames[] = {
    "igIntMetaField",       "igUnsignedIntMetaField", "igStringMetaField",
    "igObjectRefMetaField", "igMemoryRefMetaField",   "igUnsignedCharMetaField",
    "igBoolMetaField",      "igEnumMetaField",        "igUnsignedShortMetaField"};

// The three numbers are written for each class field in the order type, slot, size. The size also
// decides how many bytes a number takes in a record; a string's record ignores it.
struct Field {
    std::uint16_t type, slot, size;
};
struct Meta {
    std::string name;
    std::int32_t parent;
    std::vector<Field> fields;
};
// Positions in the list that metas_for returns, used as class numbers in records and as parents. A
// class added here needs its row at the same position there.
enum MetaIndex : std::uint32_t {
    ObjectMeta,
    DirEntry,
    ObjectEntry,
    MemoryEntry,
    ExternalEntry,
    ImageMeta,
    ClutMeta,
    ListMeta,
    MipListMeta,
    AttrMeta,
    TextureMeta,
    NodeMeta,
    DerivedImageMeta
};

// A value for a field: a number, or a string.
struct Value {
    std::uint32_t number = 0;
    std::string text;
};
enum class Kind { Object, Memory, External };
// One referenced thing of the file. An object uses meta and values, a memory item only block, an
// external item only name.
struct Item {
    Kind kind = Kind::Object;
    std::uint32_t meta = 0;
    std::map<std::uint16_t, Value> values;  // by slot
    std::string block;                      // Memory
    std::string name;                       // External
};

// Each class lists its inherited fields again, because object_record reads only the class's own
// row and never follows the parent. Slots given through at() move with the version: image slot 13
// becomes 14 when s is 1. The plain numbers 2, 12, 15 and 16 in the attribute classes stay put,
// and texture() uses the same unshifted numbers.
std::vector<Meta> metas_for(std::uint16_t s) {  // s: the slot shift of versions 4 and 5
    auto at = [s](std::uint16_t slot) { return static_cast<std::uint16_t>(slot + s); };
    std::vector<Field> image = {{UInt, at(2), 4},       {UInt, at(3), 4},  {UInt, at(4), 4},
                                {Enum, at(5), 4},       {Enum, at(6), 4},  {UInt, at(7), 4},
                                {UInt, at(8), 4},       {UInt, at(9), 4},  {UInt, at(10), 4},
                                {Enum, at(11), 4},      {Int, at(12), 4},  {MemoryRef, at(13), 4},
                                {MemoryRef, at(14), 4}, {Bool, at(15), 1}, {UInt, at(16), 4},
                                {ObjectRef, at(17), 4}, {UInt, at(18), 4}, {UInt, at(19), 4},
                                {Bool, at(20), 1},      {UInt, at(21), 4}, {String, at(22), 4}};
    std::vector<Field> derived = image;
    derived.push_back({Int, at(23), 4});
    const std::vector<Field> list = {{Int, at(2), 4}, {Int, at(3), 4}, {MemoryRef, at(4), 4}};
    return {
        {"igObject", -1, {}},
        {"igDirEntry", ObjectMeta, {{Int, at(2), 4}}},
        {"igObjectDirEntry", DirEntry, {{Int, at(2), 4}, {UShort, at(8), 2}, {Int, at(11), 4}}},
        {"igMemoryDirEntry",
         DirEntry,
         {{Int, at(2), 4}, {UInt, at(7), 4}, {Int, at(10), 4}, {Bool, at(12), 1}}},
        {"igExternalInfoEntry",
         DirEntry,
         {{Int, at(2), 4}, {String, at(7), 4}, {String, at(9), 4}}},
        {"igImage", ObjectMeta, image},
        {"igClut",
         ObjectMeta,
         {{UInt, at(2), 4},
          {UInt, at(3), 4},
          {UInt, at(4), 4},
          {MemoryRef, at(5), 4},
          {Int, at(6), 4}}},
        {"igObjectList", ObjectMeta, list},
        {"igImageMipMapList", ListMeta, list},
        {"igAttr", ObjectMeta, {{Int, 2, 4}}},
        {"igTextureAttr",
         AttrMeta,
         {{Int, at(2), 4}, {ObjectRef, 12, 4}, {Int, 15, 4}, {ObjectRef, 16, 4}}},
        {"igNode", ObjectMeta, {{String, at(2), 4}, {Int, at(3), 4}}},
        {"igDerivedImage", ImageMeta, derived},
    };
}

// A byte buffer with a fixed byte order. The sections are built in separate buffers of this kind
// so that their sizes are known before the header is written.
struct Out {
    bool big = false;
    std::string bytes;
    void word(std::uint32_t value) { sized(value, 4); }
    void half(std::uint32_t value) { sized(value, 2); }
    // Writes the low count bytes of value. With count 2, the value 0x0102 becomes 01 02 in
    // big-endian order (shifts 8, 0) and 02 01 in little-endian order (shifts 0, 8).
    void sized(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned shift = 8 * (big ? count - 1 - i : i);
            bytes.push_back(static_cast<char>(value >> shift & 0xFF));
        }
    }
    // Pads relative to the start of this buffer, not of the file, so 7 bytes become 8 wherever the
    // buffer ends up.
    void pad() {
        while (bytes.size() % 4 != 0) bytes.push_back('\0');
    }
};

struct Builder {
    // Held by reference, so the layout must outlive the builder.
    const Layout& layout;
    std::uint16_t shift = 0;
    std::vector<Meta> metas;
    std::vector<Item> items;  // one per reference
    // Strings of version 8 files, in the order in which object_record meets them; a field then
    // holds the index. It stays empty for lower versions.
    std::vector<std::string> pool;
    std::map<std::int64_t, std::vector<std::int64_t>> levels_of;  // a texture's level images

    // Returns the new item's index, which is its reference. Items are never removed or reordered,
    // so a reference stays valid.
    std::int64_t add(Item item) {
        items.push_back(std::move(item));
        return static_cast<std::int64_t>(items.size()) - 1;
    }
    std::int64_t block(const std::string& bytes) {
        // An empty block gets no item. The -1 becomes 0xFFFFFFFF in a reference field and is read
        // back as -1 through a signed cast.
        if (bytes.empty()) return -1;
        Item item;
        item.kind = Kind::Memory;
        item.block = bytes;
        return add(item);
    }
    std::uint16_t at(std::uint16_t slot) const { return static_cast<std::uint16_t>(slot + shift); }
    static Value number(std::int64_t value) { return {static_cast<std::uint32_t>(value), {}}; }

    // Adds the palette block, the palette object, the texel block and then the image, each before
    // the item that refers to it. The image's own levels are not looked at here; texture() handles
    // them. Slots left out of the values, such as 7 to 10, are written as zeros by object_record.
    std::int64_t image(const Image& image) {
        Item item;
        item.meta = image.derived ? DerivedImageMeta : ImageMeta;
        std::int64_t palette = -1;
        if (image.has_palette) {
            Item clut;
            clut.meta = ClutMeta;
            const std::int64_t palette_block = block(image.palette);
            clut.values = {{at(2), number(7)},
                           {at(3), number(image.palette_entries)},
                           {at(4), number(image.palette_entry_bytes)},
                           {at(5), number(palette_block)},
                           {at(6), number(static_cast<std::int64_t>(image.palette.size()))}};
            palette = add(clut);
        }
        const std::int64_t texels = block(image.texels);
        const bool dxt = image.pixel_format >= 13 && image.pixel_format <= 16;
        item.values = {{at(2), number(image.width)},
                       {at(3), number(image.height)},
                       {at(4), number(dxt || image.pixel_format == 7 ? 4 : 1)},
                       {at(5), number(1)},
                       {at(6), number(100)},
                       {at(11), number(image.pixel_format)},
                       {at(12), number(static_cast<std::int64_t>(image.texels.size()))},
                       {at(13), number(texels)},
                       {at(14), number(-1)},
                       {at(15), number(1)},
                       {at(17), number(palette)},
                       {at(18), number(8)},
                       {at(20), number(dxt ? 1 : 0)},
                       {at(22), {0, image.source_name}}};
        return add(item);
    }

    // A texture with levels: its level images and their blocks come first, so that their
    // blocks lie before the base image's, as in real files.
    std::int64_t texture(const Image& image) {
        // The parameter hides the method of the same name, hence the calls through this.
        std::vector<std::int64_t> levels;
        for (const Image& level : image.levels) levels.push_back(this->image(level));
        Out list_bytes{layout.big_endian, {}};
        // The list's block is made of references, not offsets, in the file's byte order: levels at
        // references 1 and 3 give the two words 1 and 3.
        for (const std::int64_t level : levels) list_bytes.word(static_cast<std::uint32_t>(level));
        Item list;
        list.meta = MipListMeta;
        list.values = {{at(2), number(static_cast<std::int64_t>(levels.size()))},
                       {at(3), number(static_cast<std::int64_t>(levels.size()))},
                       {at(4), number(block(list_bytes.bytes))}};
        const std::int64_t list_reference = add(list);
        const std::int64_t base = this->image(image);
        Item attr;
        attr.meta = TextureMeta;
        // The slots are unshifted, as in the class's row in metas_for. Slot 15 counts the base
        // image too, so two further levels give 3.
        attr.values = {{12, number(base)},
                       {15, number(static_cast<std::int64_t>(levels.size() + 1))},
                       {16, number(list_reference)}};
        add(attr);
        // Remembered under the base image's reference so that igb_file can report where the level
        // blocks lie.
        levels_of[base] = levels;
        return base;
    }

    // Walks the class's fields in table order and writes each value, or zero or an empty string
    // when the item has none for that slot. Before version 8 a string stands in the record itself:
    // "ab" gives the length 3, then 3 bytes and 1 pad byte. From version 8 the text goes to the
    // pool, so the order of calls decides the pool's indices.
    void object_record(Out& out, const Item& item) {
        Out fields{out.big, {}};
        for (const Field& field : metas[item.meta].fields) {
            const auto found = item.values.find(field.slot);
            const Value value = found == item.values.end() ? Value{} : found->second;
            if (field.type == String && layout.version < 8) {
                fields.word(static_cast<std::uint32_t>(value.text.size() + 1));
                fields.bytes += value.text;
                fields.bytes.push_back('\0');
            } else if (field.type == String) {
                pool.push_back(value.text);
                fields.word(static_cast<std::uint32_t>(pool.size() - 1));
            } else {
                fields.sized(value.number, field.size);
            }
            // Each field starts on a multiple of four within the record, so even a one-byte Bool
            // takes four bytes.
            fields.pad();
        }
        out.word(item.meta);
        // The length counts the whole record, with the 8 bytes of the class number and of this
        // word itself.
        out.word(static_cast<std::uint32_t>(fields.bytes.size() + 8));
        out.bytes += fields.bytes;
    }
};

// Makes the length with its terminator even: "igNode" takes 7 bytes and gets a pad byte, "igImage"
// takes 8 and gets none. The header words in igb_file must use this padded length.
std::string padded_name(const std::string& name) {
    std::string text = name + '\0';
    if (text.size() % 2 != 0) text.push_back('\x7F');  // the pad byte may be anything
    return text;
}

}  // namespace

std::string igb_file(const Layout& layout, const std::vector<Image>& images,
                     std::vector<Placed>* placed) {
    return igb_file(layout, images, placed, nullptr);
}

std::string igb_file(const Layout& layout, const std::vector<Image>& images,
                     std::vector<Placed>* placed, Sections* sections) {
    // Versions below 6 number most slots one higher; the same shift goes to metas_for and to at(),
    // so that tables and values match.
    Builder b{layout, static_cast<std::uint16_t>(layout.version < 6 ? 1 : 0), {}, {}, {}, {}};
    b.metas = metas_for(b.shift);
    std::vector<std::int64_t> bases;
    for (const Image& image : images) {
        if (image.external) {
            Item item;
            item.kind = Kind::External;
            item.name = image.external_name;
            // External images get a reference as well, which keeps bases in step with images for
            // the lookup at the end.
            bases.push_back(b.add(item));
        } else {
            bases.push_back(image.levels.empty() ? b.image(image) : b.texture(image));
        }
    }
    // Nodes come after all images, so their number does not change any image's reference.
    for (std::size_t k = 0; k < layout.other_objects; ++k) {
        Item node;
        node.meta = NodeMeta;
        node.values = {{b.at(2), {0, "node " + std::to_string(k)}}, {b.at(3), Builder::number(1)}};
        b.add(node);
    }
    // Entries: one per reference, or with shared entries one per kind of reference.
    const bool big = layout.big_endian;
    Out entries{big, {}}, objects{big, {}}, memory{big, {}};
    // Maps a reference to its entry's number. Without shared entries, the two are equal.
    std::vector<std::uint32_t> entry_of;
    std::map<std::string, std::uint32_t> shared;
    std::uint32_t entry_count = 0, object_count = 0, memory_count = 0;
    std::vector<std::uint64_t> block_at(b.items.size());
    for (std::size_t k = 0; k < b.items.size(); ++k) {
        const Item& item = b.items[k];
        Item entry;
        if (item.kind == Kind::Object) {
            entry.meta = ObjectEntry;
            entry.values = {{b.at(11), Builder::number(item.meta)}};
            // The object's own strings enter the pool before its entry's do.
            b.object_record(objects, item);
            ++object_count;
        } else if (item.kind == Kind::Memory) {
            entry.meta = MemoryEntry;
            entry.values = {
                {b.at(7), Builder::number(static_cast<std::int64_t>(item.block.size()))},
                {b.at(10), Builder::number(UChar)}};
            // The offset is within the memory buffer; the buffer's place in the file is added once
            // it is known. A block of 5 bytes is followed by 3 pad bytes, while its entry keeps
            // the size 5.
            block_at[k] = memory.bytes.size();
            memory.bytes += item.block;
            memory.pad();
            ++memory_count;
        } else {
            entry.meta = ExternalEntry;
            entry.values = {{b.at(7), {0, item.name}}, {b.at(9), {0, "image info"}}};
        }
        Out record{big, {}};
        const std::size_t pool_before = b.pool.size();
        b.object_record(record, entry);
        // The key leaves out the record's first 8 bytes and puts the class number in front
        // instead. Objects of one class thus share an entry, as do blocks of one size. Two plain
        // images with 64-byte texels and no palettes make four references but two entries:
        // entry_of is 0, 1, 0, 1. In version 8 an external entry holds fresh pool indices, so it
        // gets an entry of its own even when its name repeats.
        const std::string key = std::to_string(entry.meta) + ":" + record.bytes.substr(8) + ":" +
                                (item.kind == Kind::External ? item.name : "");
        const auto found = shared.find(key);
        if (layout.shared_entries && found != shared.end()) {
            b.pool.resize(pool_before);
            entry_of.push_back(found->second);
            continue;
        }
        shared.emplace(key, entry_count);
        // Only entries are shared: object_count and memory_count still grow with every item, since
        // each keeps its own record or block.
        entry_of.push_back(entry_count++);
        entries.bytes += record.bytes;
    }
    Out out{big, {}};
    Out pool{big, {}}, meta_fields{big, {}}, meta_objects{big, {}};
    // Holds the place of the pool's size, which is filled in below once all strings are in. The
    // size includes this word and the count.
    pool.word(0);
    pool.word(static_cast<std::uint32_t>(b.pool.size()));
    for (const std::string& text : b.pool) {
        pool.word(static_cast<std::uint32_t>(text.size() + 1));
        pool.bytes += text + '\0';
    }
    Out size_word{big, {}};
    size_word.word(static_cast<std::uint32_t>(pool.bytes.size()));
    pool.bytes.replace(0, 4, size_word.bytes);
    // All the fixed-size heads come first and the names follow in the same order, so a name is
    // found by adding up the lengths before it.
    for (const char* name : kTypeNames) {
        meta_fields.word(static_cast<std::uint32_t>(std::string(name).size() + 1));
        meta_fields.word(1);
        meta_fields.word(0);
    }
    for (const char* name : kTypeNames) meta_fields.bytes += std::string(name) + '\0';
    for (const Meta& meta : b.metas) {
        meta_objects.word(static_cast<std::uint32_t>(padded_name(meta.name).size()));
        meta_objects.word(1);
        meta_objects.word(0);
        meta_objects.word(static_cast<std::uint32_t>(meta.fields.size()));
        // The first class has the parent -1, written as 0xFFFFFFFF.
        meta_objects.word(static_cast<std::uint32_t>(meta.parent));
        meta_objects.word(static_cast<std::uint32_t>(meta.fields.size() + 2 + b.shift));
    }
    // The second pass must keep the order of the heads above. Even name lengths and 6 bytes per
    // field keep every class at an even offset within this section.
    for (const Meta& meta : b.metas) {
        meta_objects.bytes += padded_name(meta.name);
        for (const Field& field : meta.fields) {
            meta_objects.half(field.type);
            meta_objects.half(field.slot);
            meta_objects.half(field.size);
        }
    }
    // The flags share a word with the version: version 8 with info and shared entries gives
    // 0xA0000008.
    const std::uint32_t flags =
        (layout.info ? 0x80000000u : 0) | (layout.shared_entries ? 0x20000000u : 0);
    // Twelve words: a size and a count for each of five sections, then 0xFADA and the version
    // word. 0xFADA is written in the file's own byte order, as 00 00 FA DA or DA FA 00 00.
    for (const std::uint32_t word :
         {static_cast<std::uint32_t>(entries.bytes.size()), entry_count,
          static_cast<std::uint32_t>(meta_objects.bytes.size()),
          static_cast<std::uint32_t>(b.metas.size()),
          static_cast<std::uint32_t>(objects.bytes.size()), object_count,
          static_cast<std::uint32_t>(memory.bytes.size()), memory_count,
          static_cast<std::uint32_t>(meta_fields.bytes.size()),
          static_cast<std::uint32_t>(std::size(kTypeNames)), 0xFADAu, layout.version | flags}) {
        out.word(word);
    }
    if (layout.version >= 8) out.bytes += pool.bytes;
    out.bytes += meta_fields.bytes;
    // The alignment block; one byte longer makes every later section start at odd offsets.
    const std::uint32_t alignment = layout.odd_offsets ? 40 : 39;
    // The first word is the block's full size, with these 20 bytes; 10 and 9 are the lengths of
    // the two names with their terminators.
    for (const std::uint32_t word : {alignment, 1u, 2u, 10u, 9u}) out.word(word);
    // The explicit length keeps the zero bytes inside the text. 39 - 20 takes the 19 bytes spelled
    // out, and 40 - 20 also takes the literal's own closing zero.
    out.bytes += std::string("ImageData\0ClutData\0", alignment - 20);
    Sections where;
    where.meta_objects = out.bytes.size();
    out.bytes += meta_objects.bytes;
    where.entries = out.bytes.size();
    out.bytes += entries.bytes;
    // Lists the entry of each reference in order, for entries no longer match references one to
    // one. Four references give the size 16, the count 4 and four half words.
    if (layout.shared_entries) {
        out.word(static_cast<std::uint32_t>(8 + 2 * entry_of.size()));
        out.word(static_cast<std::uint32_t>(entry_of.size()));
        for (const std::uint32_t entry : entry_of) out.half(entry);
    }
    // The info word is reference 0. From version 5 it stands before the objects and moves them by
    // 4 bytes; in version 4 it ends the file, so no section moves.
    if (layout.info && layout.version >= 5) out.word(0);
    where.objects = out.bytes.size();
    out.bytes += objects.bytes;
    where.memory = out.bytes.size();
    out.bytes += memory.bytes;
    if (layout.info && layout.version < 5) out.word(0);
    if (sections != nullptr) *sections = where;
    if (placed != nullptr) {
        // Each image's blocks, found again from its references: texels, then palette.
        placed->clear();
        for (std::size_t k = 0; k < images.size(); ++k) {
            // Skipped images leave no gap, so later elements of placed have lower indices than
            // their images.
            if (images[k].external) continue;
            auto place = [&](std::int64_t image_reference) {
                const Item& item = b.items[static_cast<std::size_t>(image_reference)];
                // The signed cast turns a stored 0xFFFFFFFF back into -1, for no block. image()
                // sets slots 13 and 17 for every image, so at() finds them.
                const auto texels = static_cast<std::int32_t>(item.values.at(b.at(13)).number);
                const auto clut = static_cast<std::int32_t>(item.values.at(b.at(17)).number);
                std::uint64_t palette = 0;
                if (clut >= 0) {
                    // The palette is two steps away: the image refers to the palette object, whose
                    // slot 5 refers to the block.
                    const auto block = static_cast<std::int32_t>(
                        b.items[static_cast<std::size_t>(clut)].values.at(b.at(5)).number);
                    palette = where.memory + block_at[static_cast<std::size_t>(block)];
                }
                return std::make_pair(
                    texels < 0 ? 0 : where.memory + block_at[static_cast<std::size_t>(texels)],
                    palette);
            };
            Placed p;
            std::tie(p.texels, p.palette) = place(bases[k]);
            // An image without levels has no element here, and the lookup then yields an empty
            // list. Only the texel offset of a level is kept.
            for (const std::int64_t level : b.levels_of[bases[k]]) {
                p.levels.push_back(place(level).first);
            }
            placed->push_back(p);
        }
    }
    return out.bytes;
}

}  // namespace igb_test
