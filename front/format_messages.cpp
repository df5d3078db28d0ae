/*
 * Words the warning that an image's alpha is lost in a texture without alpha, after an empty line.
 */
#include "front/format_messages.h"

#include "front/messages.h"

void print_alpha_dropped_warning(std::ostream& out, const std::string& igb,
                                 const std::string& image) {
    print_line(out, "");
    print_line(out, "Warning: " + image + " has texels that are not opaque, but " + igb +
                        "'s texture holds no alpha; their alpha is dropped");
}
