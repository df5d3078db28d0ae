/*
 * Gives FileStream its Win32 form and does the work around replacing a file. Reads and writes pass
 * through seek_to, which refuses a stream that has already failed, so a failure sticks, with its
 * first error code, until close_stream reports it. The stream also tracks the handle's file
 * pointer in its position, and each transfer must keep the two equal. For a new image,
 * image_replacement tells how the target may be replaced, create_beside makes a temporary file in
 * the target's folder, and replace_file moves the finished file onto the target. Short-lived
 * handles opened for inspection only answer what a path is and whether two names lead to one file.
 */
#include "transfer/file_stream.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "transfer/busy_retry.h"
#include "transfer/wide_names.h"

namespace {

HANDLE handle_of(const FileStream& stream) { return reinterpret_cast<HANDLE>(stream.handle); }

// Marks the stream failed, keeping the code of its first failure.
void fail(FileStream& stream, DWORD error) {
    // A stream that failed without a code still takes a later one: after error 0 a 5 is stored,
    // but after a 5 a following 112 is dropped.
    if (!stream.failed || stream.error == 0) stream.error = static_cast<int>(error);
    stream.failed = true;
}

FileStream stream_from(HANDLE handle) {
    FileStream stream;
    stream.handle = reinterpret_cast<std::intptr_t>(handle);
    stream.failed = handle == INVALID_HANDLE_VALUE;
    // The error is read at once, before another system call can replace it; in open_with even the
    // temporary wide name is still alive at this point.
    if (stream.failed) stream.error = static_cast<int>(GetLastError());
    return stream;
}

FileStream open_with(const std::string& name, DWORD access, DWORD disposition) {
    return stream_from(CreateFileW(wide_name(name).c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool seek_to(FileStream& stream, std::uint64_t position) {
    // This refusal is what makes a failure stick: stream_read then returns 0 and stream_write
    // false without touching the handle.
    if (stream.failed) return false;
    // Devices cannot seek; sequential copies never need to.
    if (stream.position == position) return true;
    LARGE_INTEGER target;
    target.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(handle_of(stream), target, nullptr, FILE_BEGIN)) {
        fail(stream, GetLastError());
        return false;
    }
    // Recorded only after the pointer has really moved, because the next call skips its seek when
    // the positions match.
    stream.position = position;
    return true;
}

// A handle that reads only a file's or folder's information, whoever else has it open.
HANDLE open_to_inspect(const std::wstring& wide) {
    // Asking for no access rights keeps other programs' sharing modes from blocking the open.
    // CreateFileW opens a folder only with the backup flag, and since no reparse flag is given, a
    // symbolic link is followed to its target.
    return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The colon counts as a separator so that a drive-relative name such as "C:a.dds" splits into "C:"
// and "a.dds".
std::size_t last_separator(const std::string& name) { return name.find_last_of("/\\:"); }

BY_HANDLE_FILE_INFORMATION identity(const std::string& name, bool& ok) {
    BY_HANDLE_FILE_INFORMATION info{};
    const HANDLE handle = open_to_inspect(wide_name(name));
    // When the open or the query fails, `ok` is false and the caller must not use the returned
    // information.
    ok = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return info;
}

}  // namespace

FileStream open_for_reading(const std::string& name) {
    return open_with(name, GENERIC_READ, OPEN_EXISTING);
}

FileStream open_for_patching(const std::string& name) {
    return open_with(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
}

FileStream create_for_patching(const std::string& name) {
    // CREATE_NEW fails on a name that exists, so a file already there is not overwritten.
    return open_with(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
}

FileStream open_existing_for_writing(const std::string& name) {
    // Opening does not shorten the file: old bytes past the last write stay until set_length cuts
    // them.
    return open_with(name, GENERIC_WRITE, OPEN_EXISTING);
}

// The temporary file shares the target's folder, and so its volume, which ReplaceFileW needs. The
// process ID separates programs running at once, and the atomic counter separates threads and
// calls within one.
FileStream create_beside(const std::string& target, std::string& temp_name) {
    static std::atomic<unsigned> counter{0};
    const std::size_t separator = last_separator(target);
    const std::string folder =
        separator == std::string::npos ? "" : target.substr(0, separator + 1);
    std::string base = separator == std::string::npos ? target : target.substr(separator + 1);
    // A name part holds at most 255 UTF-16 units, and no more than its UTF-8 bytes: keep
    // the temporary name within that, cut at a character's start.
    constexpr std::size_t kAdded = 32;
    // The added text takes at most 27 bytes: two dots, ten digits, a dash, ten digits and ".tmp".
    // With the ".old" that replace_file appends, a base cut to 223 bytes gives 254, still within
    // 255.
    if (base.size() + kAdded > 255) {
        base.resize(255 - kAdded);
        // Drops the continuation bytes at the cut, then the lead byte they belong to. A base cut
        // after E2 82 loses both bytes; one that ends in a complete C3 A9 loses that character
        // too, which costs only a letter of a temporary name.
        while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80)
            base.pop_back();
        if (!base.empty() && static_cast<unsigned char>(base.back()) >= 0xC0) base.pop_back();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_name = folder + "." + base + "." + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(counter++) + ".tmp";
        FileStream stream = open_with(temp_name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        // Only a name already taken is worth another attempt; a missing folder or a denied access
        // would fail the same way each time, so that failed stream goes back at once.
        if (!stream.failed || GetLastError() != ERROR_FILE_EXISTS) return stream;
    }
    return stream_from(INVALID_HANDLE_VALUE);
}

// Pipes, consoles and folders give false, and `size` is then left as it was.
bool regular_file_size(const FileStream& stream, std::uint64_t& size) {
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER length{};
    if (stream.failed || GetFileType(handle_of(stream)) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle_of(stream), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !GetFileSizeEx(handle_of(stream), &length)) {
        return false;
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return true;
}

std::size_t stream_read(FileStream& stream, std::uint64_t position, void* bytes,
                        std::size_t count) {
    if (!seek_to(stream, position)) return 0;
    std::size_t done = 0;
    // ReadFile may deliver less than was asked for, so the loop goes on until the count is met or
    // a read brings nothing. A short result with the stream not failed therefore means the end of
    // the data; with it failed, a read error.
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
    // The bytes read before an error count as well, since the handle's pointer has moved past
    // them.
    stream.position += done;
    return done;
}

bool stream_write(FileStream& stream, std::uint64_t position, const void* bytes,
                  std::size_t count) {
    if (!seek_to(stream, position)) return false;
    std::size_t done = 0;
    while (done < count) {
        DWORD put = 0;
        if (!WriteFile(handle_of(stream), static_cast<const char*>(bytes) + done,
                       static_cast<DWORD>(count - done), &put, nullptr) ||
            put == 0) {
            // A write that reports success but stores nothing would repeat without end, so it
            // counts as a failure, and as a full disk when the system gives no code.
            fail(stream, put == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError());
            return false;
        }
        done += put;
        stream.position += put;
    }
    return true;
}

bool reserve_ranges(FileStream& stream, std::uint64_t old_length,
                    const std::vector<ByteRange>& ranges) {
    // NTFS allocates up to the end of file when it is set, so the whole new length is
    // reserved; the last byte is written as well so that a limit on the file's size is met
    // here too, before any byte of the data.
    std::uint64_t new_length = old_length;
    // With an old length of 1000 and ranges ending at 800 and 1500 the new length is 1500, and the
    // zero goes to byte 1499. If no range passes 1000 the length stays and no byte is written, so
    // existing data is not touched.
    for (const ByteRange& range : ranges) new_length = std::max(new_length, range.to);
    const char zero = 0;
    if (stream.failed || !set_length(stream, new_length) ||
        (new_length > old_length && !stream_write(stream, new_length - 1, &zero, 1))) {
        // A failed stream_write has already stored its code in the stream; set_length stores none,
        // so its code must come from GetLastError.
        fail(stream, stream.error != 0 ? static_cast<DWORD>(stream.error) : GetLastError());
        return false;
    }
    return true;
}

// SetEndOfFile cuts or extends the file at the current pointer, so the pointer moves first and the
// position follows it. A failure is only returned: the stream is not marked failed here, and the
// caller has to do that.
bool set_length(FileStream& stream, std::uint64_t length) {
    if (stream.handle == -1) return false;
    LARGE_INTEGER target;
    target.QuadPart = static_cast<LONGLONG>(length);
    const bool ok = SetFilePointerEx(handle_of(stream), target, nullptr, FILE_BEGIN) &&
                    SetEndOfFile(handle_of(stream));
    stream.position = length;
    return ok;
}

// Returns false if anything failed earlier, even when the handle itself closes well, so one check
// at the end covers the whole use. The -1 makes a second close return false instead of closing a
// handle value the system may have given out again.
bool close_stream(FileStream& stream) {
    if (stream.handle == -1) return false;
    const bool closed = CloseHandle(handle_of(stream)) != 0;
    const bool ok = closed && !stream.failed;
    stream.handle = -1;
    stream.failed = true;
    return ok;
}

PathKind path_kind(const std::string& name) {
    const HANDLE handle = open_to_inspect(wide_name(name));
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Only these two codes prove that nothing is there. A path that exists but cannot be
        // opened, for example for lack of rights, must not pass as missing.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                              : PathKind::Other;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = GetFileType(handle) == FILE_TYPE_DISK &&
                         GetFileInformationByHandle(handle, &info) &&
                         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(handle);
    return regular ? PathKind::Regular : PathKind::Other;
}

namespace {

// What tells one file from another: the 128-bit ID (the 64-bit index is not unique on
// ReFS), and where an ID is 0, as some network shares give it, the file's final path.
struct FileIdentity {
    bool ok = false;
    FILE_ID_INFO id{};
    // False when the ID is all zeros or could not be read; only then is final_path asked for.
    bool has_id = false;
    std::wstring final_path;
};

FileIdentity file_identity(const std::string& name) {
    FileIdentity identity;
    const HANDLE handle = open_to_inspect(wide_name(name));
    if (handle == INVALID_HANDLE_VALUE) return identity;
    identity.ok = true;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &identity.id, sizeof identity.id)) {
        static const FILE_ID_128 zero{};
        identity.has_id = std::memcmp(&identity.id.FileId, &zero, sizeof zero) != 0;
    } else {
        BY_HANDLE_FILE_INFORMATION info{};  // systems before Windows 8
        if (GetFileInformationByHandle(handle, &info)) {
            identity.id.VolumeSerialNumber = info.dwVolumeSerialNumber;
            // Joins the two halves of the index: high 1 and low 2 give 0x100000002. It fills the
            // first 8 of the 16 ID bytes, so both ways of identifying a file are compared by the
            // same code.
            const ULONGLONG index = (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
            std::memcpy(&identity.id.FileId, &index, sizeof index);
            identity.has_id = index != 0;
        }
    }
    if (!identity.has_id) {
        wchar_t path[32768];
        const DWORD length = GetFinalPathNameByHandleW(handle, path, 32768, FILE_NAME_NORMALIZED);
        // A result of 0 is a failure, and one of 32768 or more means the path did not fit;
        // final_path then stays empty, which same_file never takes as a match.
        if (length > 0 && length < 32768) identity.final_path.assign(path, length);
    }
    CloseHandle(handle);
    return identity;
}

}  // namespace

// A name that cannot be opened is the same as no other, so two equal names of a missing file also
// give false.
bool same_file(const std::string& first, const std::string& second) {
    const FileIdentity a = file_identity(first);
    const FileIdentity b = file_identity(second);
    if (!a.ok || !b.ok) return false;
    if (a.has_id && b.has_id) {
        return a.id.VolumeSerialNumber == b.id.VolumeSerialNumber &&
               std::memcmp(&a.id.FileId, &b.id.FileId, sizeof a.id.FileId) == 0;
    }
    // If only one side has an ID, its final path is empty and the answer is false. The comparison
    // ignores case, as Windows file names normally do.
    return !a.final_path.empty() &&
           CompareStringOrdinal(a.final_path.c_str(), -1, b.final_path.c_str(), -1, TRUE) ==
               CSTR_EQUAL;
}

// Falls back to the name as given whenever the link cannot be resolved, so the result is always
// usable as a path.
std::string final_target(const std::string& name) {
    const std::wstring wide = wide_name(name);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return name;
    }
    // A symbolic link stays a link: the file it leads to is the one replaced.
    const HANDLE handle = open_to_inspect(wide);
    if (handle == INVALID_HANDLE_VALUE) return name;
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(
        handle, final_path.data(), static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
    // When the buffer is too small the call returns the size it needs, ending null included;
    // otherwise the length without it. A path of 300 units against a buffer of 260 returns 301,
    // the buffer grows to 302, and the second call returns 300.
    if (length >= final_path.size()) {
        final_path.resize(length + 1);
        length = GetFinalPathNameByHandleW(
            handle, final_path.data(), static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(handle);
    if (length == 0 || length >= final_path.size()) return name;
    final_path.resize(length);
    return utf8_name(final_path.c_str());
}

ImageReplacement image_replacement(const std::string& target) {
    switch (path_kind(target)) {
        case PathKind::Missing:
            return ImageReplacement::Beside;
        case PathKind::Other:
            return ImageReplacement::Direct;
        case PathKind::Regular:
            break;
    }
    const std::wstring wide = wide_name(target);
    // If the attributes cannot be read, the returned value has all bits set, this one included, so
    // the file is refused as well.
    if (GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY) {
        return ImageReplacement::Refused;  // as the Command Prompt's `>` refuses it
    }
    bool ok = false;
    const BY_HANDLE_FILE_INFORMATION info = identity(target, ok);
    // With more than one hard link, moving a new file onto this name would leave the other names
    // on the old data; writing in place keeps them together.
    return ok && info.nNumberOfLinks > 1 ? ImageReplacement::InPlace : ImageReplacement::Beside;
}

namespace {

// Turns a Win32 result into what retry_while_busy works with here: 0 for success, otherwise the
// error code.
unsigned long error_unless(BOOL ok) { return ok ? 0 : GetLastError(); }

// After a failed replace the old image may be left under the backup name only
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT and its like): it goes back to its own name.
void restore_from_backup(const std::wstring& target, const std::wstring& backup) {
    // Both conditions matter: if the target is still there the replace changed nothing, and
    // without a backup there is nothing to move.
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        (void)retry_while_busy(
            [&] { return error_unless(MoveFileExW(backup.c_str(), target.c_str(), 0)); });
    }
}

}  // namespace

bool replace_file(const std::string& finished, const std::string& target) {
    const std::wstring wide_target = wide_name(target);
    const std::wstring wide_finished = wide_name(finished);
    // ReplaceFileW needs an existing target, so a new name takes a plain move. Without a replace
    // flag, that move fails if a file appears there in the meantime.
    if (GetFileAttributesW(wide_target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return retry_while_busy([&] {
            return error_unless(MoveFileExW(wide_finished.c_str(), wide_target.c_str(), 0));
        });
    }
    // ReplaceFileW keeps the old image's attributes and permissions. Through a backup name,
    // a replace that fails halfway never loses the old image: it is moved back before any
    // retry, so every attempt starts from the old image under its own name.
    const std::wstring backup = wide_finished + L".old";
    const bool replaced = retry_while_busy([&]() -> unsigned long {
        if (ReplaceFileW(wide_target.c_str(), wide_finished.c_str(), backup.c_str(),
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            return 0;
        }
        // Taken before the restore, whose own system calls would overwrite the code that decides
        // on a retry.
        const DWORD error = GetLastError();
        restore_from_backup(wide_target, backup);
        return error;
    });
    if (replaced) {
        // Done only after success: after a failure the backup may be the one remaining copy of the
        // old image.
        remove_file(utf8_name(backup));
    }
    return replaced;
}

void remove_file(const std::string& name) {
    const std::wstring wide = wide_name(name);
    (void)retry_while_busy([&]() -> unsigned long {
        if (DeleteFileW(wide.c_str())) return 0;
        const DWORD error = GetLastError();
        // A file that is already gone is the wanted result, so it ends the retries.
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    });
}

void prepare_file_system() {}

std::string system_reason(int error) {
    if (error == 0) return std::string();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // If the system has no text for the code, the pointer stays null and the length 0, which gives
    // an empty string. The text is copied before LocalFree releases the system's buffer.
    std::wstring wide(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n')) {
        wide.pop_back();  // the system ends its text with a line end
    }
    return utf8_name(wide);
}
