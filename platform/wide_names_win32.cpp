/*
 * Converts file names between the program's UTF-8 and the UTF-16 that Windows calls take.
 * wide_name first decodes the text, then measures its full path and changes the form only when
 * that path is long.
 */
#include "platform/wide_names.h"

#include <windows.h>

#include "platform/long_path_form.h"

namespace {

std::wstring wide_text(const std::string& name) {
    if (name.empty()) return std::wstring();
    const int size = static_cast<int>(name.size());
    UINT code_page = CP_UTF8;
    int length =
        MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
    // A length of 0 for a non-empty name means the strict UTF-8 reading failed, so the whole name
    // is read again in the ANSI code page, never half in each.
    if (length == 0) {
        code_page = CP_ACP;
        length = MultiByteToWideChar(code_page, 0, name.data(), size, nullptr, 0);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    // The flags must match those of the measuring call, or the length might not fit.
    MultiByteToWideChar(code_page, code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, name.data(),
                        size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring wide_name(const std::string& name) {
    std::wstring wide = wide_text(name);
    if (wide.empty()) return wide;
    // A name whose full path is long opens only in the "\\?\" form.
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length < kLongPathFrom) return wide;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    // The measuring call counts the ending null but a successful fill does not, so a result of
    // length or more means the path no longer fits and the name stays as given.
    if (written == 0 || written >= length) return wide;
    full.resize(written);
    return long_path_form(full);
}

std::string utf8_name(const std::wstring& name) {
    if (name.empty()) return std::string();
    const int size = static_cast<int>(name.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}
