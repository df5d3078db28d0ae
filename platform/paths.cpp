/*
 * Ends a temporary file by moving or removing it, and splits off a name's last part.
 */
#include "platform/paths.h"

bool finish_beside(FileStream& file, const std::string& temp_name, const std::string& target,
                   bool keep, ReplaceNotes* notes) {
    // Closed before the move, since a failed close must keep the target as it was.
    const bool closed = close_stream(file);
    if (keep && closed && replace_file(temp_name, target, notes)) {
        return true;
    }
    if (keep && !closed && notes != nullptr) notes->error = file.error;
    remove_file(temp_name);
    return false;
}

std::string file_name_part(const std::string& name) {
    return name.substr(folder_part(name).size());
}
