#pragma once

#include <string>

#include "platform/file_stream.h"

// What a name is on disk, and how one file takes another's place. The platform halves live
// in paths_posix.cpp and paths_win32.cpp.

enum class PathKind { Missing, Regular, Other };

[[nodiscard]] PathKind path_kind(const std::string& name);
// True when both names reach the same file on disk.
[[nodiscard]] bool same_file(const std::string& first, const std::string& second);
// The folder part of a name, up to and with its last separator; empty for a bare name.
[[nodiscard]] std::string folder_part(const std::string& name);
// The name's last component: what follows its folder part.
[[nodiscard]] std::string file_name_part(const std::string& name);
// True when two names of files in one folder reach the same file: byte for byte on POSIX,
// ignoring case on Windows, as its file systems do.
[[nodiscard]] bool same_name_in_folder(const std::string& first, const std::string& second);

// How a new image takes the place of what a name holds.
enum class ImageReplacement {
    Direct,   // a device or a pipe: written into as it is
    Beside,   // missing or a plain file: built beside it and moved onto it once complete
    InPlace,  // a file that other names share: rewritten in place, so every name shows it
    Refused,  // a file this user may not write, as the shell's `>` would refuse it
};
// The file that `name` finally reaches through symbolic links (a dangling link's missing
// target); `name` itself elsewhere.
[[nodiscard]] std::string final_target(const std::string& name);
[[nodiscard]] ImageReplacement image_replacement(const std::string& target);

// What a replace_file has to tell besides its success.
struct ReplaceNotes {
    // The system refused the move for want of a right (a sticky folder, say), while the
    // file itself may still be writable.
    bool refused = false;
    // Windows: the old file's backup, which could not be deleted afterwards.
    std::string kept_backup;
    // The system's code for a failed close or move, where it gave one.
    int error = 0;
};

// Moves a finished file onto `target`, replacing the file there; on failure the file at
// `target` is as it was.
[[nodiscard]] bool replace_file(const std::string& finished, const std::string& target,
                                ReplaceNotes* notes = nullptr);
void remove_file(const std::string& name);

// Ends a file made by create_beside: closes it and, when `keep` is set and everything
// before the close succeeded, moves it onto `target`. Otherwise it is removed, so no
// half-written file is left. True when `target` now holds the finished file.
[[nodiscard]] bool finish_beside(FileStream& file, const std::string& temp_name,
                                 const std::string& target, bool keep,
                                 ReplaceNotes* notes = nullptr);

// Makes a rename in the folder of `name` last through a power cut, where the system needs
// that (POSIX: the folder is flushed). It allocates nothing. Best effort: a folder that
// cannot be flushed is no fault, since the file itself is complete and in place.
void flush_folder_of(const std::string& name);
