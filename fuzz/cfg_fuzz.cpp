// Feeds arbitrary bytes through the whole Texmonger.cfg path: the first line of the input
// is the IGB file name, the rest is the file's text. The lookup, the keyword, the field
// parse and the refusals must end in an entry or a fault, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "formats/dxt_levels.h"
#include "formats/image_check.h"
#include "formats/texture_formats.h"
#include "front/messages.h"
#include "table/texture_table.h"

namespace {

// What a transfer would compute from the entry, so that its arithmetic is checked too.
void use_entry(const TextureEntry& entry) {
    (void)template_name(entry);
    (void)expectation_of(entry);
    if (traits_of(entry.format).has_levels) {
        for (std::size_t k = 0; k < entry.widths.size(); ++k) {
            (void)dxt_level_size(entry.widths[k], entry.heights[k], entry.format);
            if (k > 0) (void)dxt_level_position(entry, k);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t feed = input.find('\n');
    const std::string igb = input.substr(0, feed);
    const std::string cfg = feed == std::string::npos ? std::string() : input.substr(feed + 1);
    TextureTable table = texture_table_from(std::make_unique<std::istringstream>(cfg));
    const ParsedEntry parsed = load_texture_entry(table, igb);
    std::ostringstream out;
    if (parsed.fault) {
        print_table_fault(out, *parsed.fault, igb, "image.dds");
        (void)table_fault_causes(*parsed.fault, igb);
    } else {
        use_entry(parsed.entry);
    }
    return 0;
}
