#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A byte file opened by its name unchanged, with a sticky failure state: once an open,
// a positioning, a read or a write has failed, every later read, write and reserve on it
// does nothing (set_length and close_stream still act, to undo and to let go).
// Positions are absolute 64-bit byte offsets. The platform halves live in
// file_stream_posix.cpp and file_stream_win32.cpp; what a name is lives in paths.h.
struct FileStream {
    std::intptr_t handle = -1;
    std::uint64_t position = 0;  // where the handle stands, so sequential use never seeks
    bool failed = true;
    // The system's code for the first failure, where it gave one: errno, or GetLastError.
    int error = 0;
};

// Binary, read-only; the file must exist. The open itself never waits, as it would on a
// FIFO: regular_file_size then refuses what is no regular file.
[[nodiscard]] FileStream open_for_reading(const std::string& name);
// Binary, read-write, not truncated; the file must exist.
[[nodiscard]] FileStream open_for_patching(const std::string& name);
// Binary, read-write; creates the file, which must not exist yet.
[[nodiscard]] FileStream create_for_patching(const std::string& name);
// Binary, write-only, neither created nor truncated: for devices and pipes.
[[nodiscard]] FileStream open_existing_for_writing(const std::string& name);
// Creates a new empty file in the folder of `target`, and names it in `temp_name`: starting
// with a dot (hidden on POSIX), and short enough for the file system whenever `target` is.
// It takes the permissions (and where allowed the owner) of an existing `target`, so
// replacing it keeps them.
[[nodiscard]] FileStream create_beside(const std::string& target, std::string& temp_name);

// The byte length of an open regular file; false for anything else. A stat that fails
// fails the stream with its code; a file of another kind leaves it as it was.
[[nodiscard]] bool regular_file_size(FileStream& stream, std::uint64_t& size);

// Reads up to `count` bytes at `position`; fewer only at the end of the file or on failure.
[[nodiscard]] std::size_t stream_read(FileStream& stream, std::uint64_t position, void* bytes,
                                      std::size_t count);
// Writes `count` bytes at `position`. Returns how many it wrote: all of them, or fewer when
// it failed, so that a caller knows whether the file changed before the failure.
[[nodiscard]] std::size_t stream_write(FileStream& stream, std::uint64_t position,
                                       const void* bytes, std::size_t count);
// Bytes `from` to `to` - 1 of a file.
struct ByteRange {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
};
// Grows a file of `old_length` bytes to the end of the furthest range, reserving disk space
// for the ranges, which lie past the old end. Where the file system keeps holes (POSIX),
// the gaps between them stay holes; Windows allocates the whole new length.
[[nodiscard]] bool reserve_ranges(FileStream& stream, std::uint64_t old_length,
                                  const std::vector<ByteRange>& ranges);
// Cuts or extends the file to `length`. Tried even on a failed stream, since it undoes a
// growth after a failure; a stream with no failure code yet takes this one's.
[[nodiscard]] bool set_length(FileStream& stream, std::uint64_t length);
// Puts what was written on the disk (fsync, FlushFileBuffers) before it is reported done.
// A failure is a write fault, and fails the stream.
[[nodiscard]] bool flush_stream(FileStream& stream);
// Closes the file; false when the close, or anything before it, failed. A failed close
// leaves its code in `error` when nothing before it had failed.
[[nodiscard]] bool close_stream(FileStream& stream);

// The system's own words for a failure's `error` code, as one line; empty for 0.
[[nodiscard]] std::string system_reason(int error);

// Makes a write past a file-size limit fail as a write instead of ending the process, so a
// transfer can still clean up after itself.
void prepare_file_system();
