/*
 * Backs a FileStream with a Win32 file handle. The opens differ in access, disposition and
 * sharing, and end in stream_from, which makes a usable or a failed stream of the handle. Reads
 * and writes loop over ReadFile and WriteFile after seek_to, which moves the file pointer only
 * when the tracked `position` differs, so whatever moves that pointer has to keep `position` in
 * step. reserve_ranges builds on set_length and stream_write.
 */
#include "platform/file_stream.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/paths.h"
#include "platform/wide_names.h"

namespace {

// FileStream keeps the handle as an integer, so that its header needs no <windows.h>.
HANDLE handle_of(const FileStream& stream) {
    return reinterpret_cast<HANDLE>(stream.handle);  // NOLINT(performance-no-int-to-ptr)
}

// Marks the stream failed, keeping the code of its first failure.
void fail(FileStream& stream, DWORD error) {
    if (!stream.failed || stream.error == 0) stream.error = static_cast<int>(error);
    stream.failed = true;
}

FileStream stream_from(HANDLE handle) {
    FileStream stream;
    // INVALID_HANDLE_VALUE becomes -1 as an integer, the value that set_length and close_stream
    // take for no handle.
    stream.handle = reinterpret_cast<std::intptr_t>(handle);
    stream.failed = handle == INVALID_HANDLE_VALUE;
    if (stream.failed) stream.error = static_cast<int>(GetLastError());
    return stream;
}

// Sharing writes as well lets open_for_reading succeed while open_for_patching holds the file,
// since a new open must share whatever access the file is already open with.
FileStream open_with(const std::string& name, DWORD access, DWORD disposition) {
    return stream_from(CreateFileW(wide_name(name).c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool seek_to(FileStream& stream, std::uint64_t position) {
    if (stream.failed) return false;
    // Devices cannot seek; sequential copies never need to.
    if (stream.position == position) return true;
    LARGE_INTEGER target;
    target.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(handle_of(stream), target, nullptr, FILE_BEGIN)) {
        fail(stream, GetLastError());
        return false;
    }
    stream.position = position;
    return true;
}

}  // namespace

FileStream open_for_reading(const std::string& name) {
    return open_with(name, GENERIC_READ, OPEN_EXISTING);
}

// A file that another program already has open for writing makes this open fail with
// ERROR_SHARING_VIOLATION, which is_in_use_error recognises.
FileStream open_for_patching(const std::string& name) {
    // Others may read it meanwhile, but no other program may write, move or delete it.
    return stream_from(CreateFileW(wide_name(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
}

FileStream create_for_patching(const std::string& name) {
    return open_with(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
}

FileStream open_existing_for_writing(const std::string& name) {
    return open_with(name, GENERIC_WRITE, OPEN_EXISTING);
}

FileStream create_beside(const std::string& target, std::string& temp_name) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = folder_part(target);
    std::string base = target.substr(folder.size());
    // A name part holds at most 255 UTF-16 units, and no more than its UTF-8 bytes: keep
    // the temporary name within that, cut at a character's start.
    constexpr std::size_t kAdded = 32;
    // The additions take at most 27 bytes: two dots, ten digits of process id, a dash, ten digits
    // of counter and ".tmp".
    if (base.size() + kAdded > 255) {
        base.resize(255 - kAdded);
        // A cut inside a character leaves its first bytes at the end: the loop drops continuation
        // bytes (10xxxxxx), the line after it the lead byte. A whole multi-byte character ending
        // at the cut goes too, which only shortens the name.
        while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80)
            base.pop_back();
        if (!base.empty() && static_cast<unsigned char>(base.back()) >= 0xC0) base.pop_back();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_name = folder;
        temp_name += "." + base + "." + std::to_string(GetCurrentProcessId());
        temp_name += "-" + std::to_string(counter++) + ".tmp";
        FileStream stream = open_with(temp_name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        if (!stream.failed || GetLastError() != ERROR_FILE_EXISTS) return stream;
    }
    return stream_from(INVALID_HANDLE_VALUE);
}

bool regular_file_size(FileStream& stream, std::uint64_t& size) {
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER length{};
    // The type comes first: a pipe or a console gives false here without failing the stream,
    // before a query that could fail on it.
    if (stream.failed || GetFileType(handle_of(stream)) != FILE_TYPE_DISK) return false;
    if (!GetFileInformationByHandle(handle_of(stream), &info) ||
        !GetFileSizeEx(handle_of(stream), &length)) {
        fail(stream, GetLastError());
        return false;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    size = static_cast<std::uint64_t>(length.QuadPart);
    return true;
}

std::size_t stream_read(FileStream& stream, std::uint64_t position, void* bytes,
                        std::size_t count) {
    if (!seek_to(stream, position)) return 0;
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        if (!ReadFile(handle_of(stream), static_cast<char*>(bytes) + done,
                      static_cast<DWORD>(count - done), &got, nullptr)) {
            fail(stream, GetLastError());
            break;
        }
        if (got == 0) break;
        done += got;
    }
    stream.position += done;
    return done;
}

std::size_t stream_write(FileStream& stream, std::uint64_t position, const void* bytes,
                         std::size_t count) {
    if (!seek_to(stream, position)) return 0;
    std::size_t done = 0;
    while (done < count) {
        DWORD put = 0;
        if (!WriteFile(handle_of(stream), static_cast<const char*>(bytes) + done,
                       static_cast<DWORD>(count - done), &put, nullptr) ||
            put == 0) {
            // With no error code to go by, a write that took nothing is recorded as a full disk; a
            // code of 0 would give system_reason no words.
            fail(stream, put == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError());
            return done + put;
        }
        done += put;
        stream.position += put;
    }
    return done;
}

bool reserve_ranges(FileStream& stream, std::uint64_t old_length,
                    const std::vector<ByteRange>& ranges) {
    // NTFS allocates up to the end of file when it is set, so the whole new length is
    // reserved; the last byte is written as well so that a limit on the file's size is met
    // here too, before any byte of the data.
    std::uint64_t new_length = old_length;
    // From an old length of 1000, the ranges 1000 to 1500 and 4000 to 4096 give 4096, and the zero
    // below goes to offset 4095.
    for (const ByteRange& range : ranges) new_length = std::max(new_length, range.to);
    const char zero = 0;
    // The zero is written only after a growth. Without one it would overwrite the last byte of the
    // old data, or in an empty file wrap round to a huge offset.
    if (stream.failed || !set_length(stream, new_length) ||
        (new_length > old_length && stream_write(stream, new_length - 1, &zero, 1) != 1)) {
        // set_length records a code but does not mark the stream failed; this does.
        fail(stream, stream.error != 0 ? static_cast<DWORD>(stream.error) : GetLastError());
        return false;
    }
    return true;
}

bool set_length(FileStream& stream, std::uint64_t length) {
    if (stream.handle == -1) return false;
    LARGE_INTEGER target;
    target.QuadPart = static_cast<LONGLONG>(length);
    // SetEndOfFile cuts or extends at the file pointer, so the pointer has to move there first,
    // and `position` follows it below.
    const bool ok = SetFilePointerEx(handle_of(stream), target, nullptr, FILE_BEGIN) &&
                    SetEndOfFile(handle_of(stream));
    if (!ok && stream.error == 0) stream.error = static_cast<int>(GetLastError());
    stream.position = length;
    return ok;
}

bool flush_stream(FileStream& stream) {
    if (stream.failed) return false;
    if (FlushFileBuffers(handle_of(stream))) return true;
    fail(stream, GetLastError());
    return false;
}

bool close_stream(FileStream& stream) {
    if (stream.handle == -1) return false;
    const bool closed = CloseHandle(handle_of(stream)) != 0;
    if (!closed && !stream.failed) stream.error = static_cast<int>(GetLastError());
    const bool ok = closed && !stream.failed;
    stream.handle = -1;
    stream.failed = true;
    return ok;
}

// Windows sends no signal at a file-size limit: the write itself fails, so there is nothing to set
// up.
void prepare_file_system() {}

std::string system_reason(int error) {
    if (error == 0) return std::string();
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in `text`, hence the cast and the
    // LocalFree. Inserts are ignored because no arguments are passed for them. Without a text for
    // the code, the result is empty.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n')) {
        wide.pop_back();  // the system ends its text with a line end
    }
    return utf8_name(wide);
}
