// Feeds arbitrary bytes to the IGB reader as a whole file, and what it lists to the lines
// and notes of texmonger-templates --find. Every input must end in a listing or one
// damage, never a crash, a hang, a leak or an allocation beyond the input's size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "igb/igb_listing.h"
#include "templates/igb_lines.h"
#include "templates/igb_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IgbListing listing =
        read_igb_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)igb_refusal("fuzz.igb", listing);
    (void)lines_of_pictures("fuzz.igb", listing);
    return 0;
}
