/*
 * Builds the bytes in a new file beside the final target and has it placed there only once it is
 * fully written and flushed, with interrupts held throughout.
 */
#include "templates/whole_file.h"

#include "platform/interrupts.h"
#include "platform/paths.h"

bool write_whole_file(const std::string& name, const std::string& bytes, int* error) {
    const std::string target = final_target(name);
    std::string temp_name;
    hold_interrupts();  // an interrupt now removes the new file instead of leaving it
    FileStream file = create_beside(target, temp_name);
    // The order matters: a failed create skips the write, and the interrupt is asked about last,
    // so one that came during the write still counts.
    const bool written = !file.failed &&
                         stream_write(file, 0, bytes.data(), bytes.size()) == bytes.size() &&
                         flush_stream(file) && !interrupt_arrived();
    if (error != nullptr) *error = file.error;
    const bool placed = finish_beside(file, temp_name, target, written);
    if (placed) flush_folder_of(target);
    release_interrupts();
    return placed;
}
