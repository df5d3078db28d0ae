#include "platform/paths.h"

#include <windows.h>

#include <cstring>

#include "platform/busy_retry.h"
#include "platform/wide_names.h"

namespace {

// A handle that reads only a file's or folder's information, whoever else has it open.
HANDLE open_to_inspect(const std::wstring& wide) {
    return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

BY_HANDLE_FILE_INFORMATION identity(const std::string& name, bool& ok) {
    BY_HANDLE_FILE_INFORMATION info{};
    const HANDLE handle = open_to_inspect(wide_name(name));
    ok = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return info;
}

}  // namespace

std::string folder_part(const std::string& name) {
    const std::size_t separator = name.find_last_of("/\\:");
    return separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
}

bool same_name_in_folder(const std::string& first, const std::string& second) {
    // The names as they are, not in the long-path form that wide_name may give them.
    const auto wide = [](const std::string& name) {
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
        std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
        if (length > 0) {
            MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), text.data(),
                                length);
        }
        return text;
    };
    if (first == second) return true;
    const std::wstring a = wide(first);
    const std::wstring b = wide(second);
    return !a.empty() && !b.empty() &&
           CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

PathKind path_kind(const std::string& name) {
    const HANDLE handle = open_to_inspect(wide_name(name));
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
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
            const ULONGLONG index = (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
            std::memcpy(&identity.id.FileId, &index, sizeof index);
            identity.has_id = index != 0;
        }
    }
    if (!identity.has_id) {
        wchar_t path[32768];
        const DWORD length = GetFinalPathNameByHandleW(handle, path, 32768, FILE_NAME_NORMALIZED);
        if (length > 0 && length < 32768) identity.final_path.assign(path, length);
    }
    CloseHandle(handle);
    return identity;
}

}  // namespace

bool same_file(const std::string& first, const std::string& second) {
    const FileIdentity a = file_identity(first);
    const FileIdentity b = file_identity(second);
    if (!a.ok || !b.ok) return false;
    if (a.has_id && b.has_id) {
        return a.id.VolumeSerialNumber == b.id.VolumeSerialNumber &&
               std::memcmp(&a.id.FileId, &b.id.FileId, sizeof a.id.FileId) == 0;
    }
    return !a.final_path.empty() &&
           CompareStringOrdinal(a.final_path.c_str(), -1, b.final_path.c_str(), -1, TRUE) ==
               CSTR_EQUAL;
}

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
    if (length >= final_path.size()) {
        final_path.resize(length + 1);
        length = GetFinalPathNameByHandleW(
            handle, final_path.data(), static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(handle);
    if (length == 0 || length >= final_path.size()) return name;
    final_path.resize(length);
    return utf8_name(final_path);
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
    if (GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY) {
        return ImageReplacement::Refused;  // as the Command Prompt's `>` refuses it
    }
    bool ok = false;
    const BY_HANDLE_FILE_INFORMATION info = identity(target, ok);
    return ok && info.nNumberOfLinks > 1 ? ImageReplacement::InPlace : ImageReplacement::Beside;
}

namespace {

unsigned long error_unless(BOOL ok) { return ok ? 0 : GetLastError(); }

// After a failed replace the old image may be left under the backup name only
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT and its like): it goes back to its own name.
void restore_from_backup(const std::wstring& target, const std::wstring& backup) {
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        (void)retry_while_busy(
            [&] { return error_unless(MoveFileExW(backup.c_str(), target.c_str(), 0)); });
    }
}

}  // namespace

namespace {

// A backup name of this run's own, made as an empty file so that no other file is taken
// for it: "<finished>.old", or with a number before ".old" when that name is taken.
std::wstring own_backup_name(const std::wstring& finished) {
    for (int number = 0; number < 100; ++number) {
        std::wstring name = finished;
        if (number != 0) name += L"." + std::to_wstring(number);
        name += L".old";
        const HANDLE made = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE) {
            CloseHandle(made);
            return name;
        }
    }
    return finished + L".old";
}

}  // namespace

bool replace_file(const std::string& finished, const std::string& target, ReplaceNotes* notes) {
    // Access denied is retried as the mark of a scanner holding the file (busy_retry.h).
    const std::wstring wide_target = wide_name(target);
    const std::wstring wide_finished = wide_name(finished);
    unsigned long last_error = 0;
    if (GetFileAttributesW(wide_target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const bool moved = retry_while_busy([&] {
            last_error = error_unless(MoveFileExW(wide_finished.c_str(), wide_target.c_str(), 0));
            return last_error;
        });
        if (!moved && notes != nullptr) notes->error = static_cast<int>(last_error);
        return moved;
    }
    // ReplaceFileW keeps the old image's attributes and permissions. Through a backup name,
    // a replace that fails halfway never loses the old image: it is moved back before any
    // retry, so every attempt starts from the old image under its own name.
    const std::wstring backup = own_backup_name(wide_finished);
    const bool replaced = retry_while_busy([&]() -> unsigned long {
        if (ReplaceFileW(wide_target.c_str(), wide_finished.c_str(), backup.c_str(),
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            return 0;
        }
        const DWORD error = GetLastError();
        restore_from_backup(wide_target, backup);
        last_error = error;
        return error;
    });
    if (!replaced && notes != nullptr) notes->error = static_cast<int>(last_error);
    WIN32_FILE_ATTRIBUTE_DATA left{};
    const bool backup_left =
        GetFileAttributesExW(backup.c_str(), GetFileExInfoStandard, &left) != 0;
    const bool placeholder = backup_left && left.nFileSizeLow == 0 && left.nFileSizeHigh == 0;
    // After a failure the backup may hold the only old copy: only the empty placeholder goes.
    if (backup_left && (replaced || placeholder)) remove_file(utf8_name(backup));
    if (replaced && notes != nullptr &&
        GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        notes->kept_backup = utf8_name(backup);  // still held after the retries: say where
    }
    return replaced;
}

void flush_folder_of(const std::string& /*name*/) {}  // NTFS journals its renames

void remove_file(const std::string& name) {
    const std::wstring wide = wide_name(name);
    (void)retry_while_busy([&]() -> unsigned long {
        if (DeleteFileW(wide.c_str())) return 0;
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    });
}
