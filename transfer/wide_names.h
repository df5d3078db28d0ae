#pragma once

#include <string>

// Windows only: file names travel through the program as UTF-8 and reach the file system
// as UTF-16. Text that is not valid UTF-8 is taken in the console's ANSI code page.
std::wstring wide_name(const std::string& name);
std::string utf8_name(const std::wstring& name);
