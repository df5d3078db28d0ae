#include "platform/long_path_form.h"

std::wstring long_path_form(const std::wstring& full_path) {
    if (full_path.size() < kLongPathFrom || full_path.rfind(L"\\\\?\\", 0) == 0 ||
        full_path.rfind(L"\\\\.\\", 0) == 0) {
        return full_path;  // short, already in that form, or a device
    }
    if (full_path.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full_path.substr(2);
    }
    return L"\\\\?\\" + full_path;
}
