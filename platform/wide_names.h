#pragma once

#include <string>

// Windows only: file names travel through the program as UTF-8 (from the command line, the
// dialogue and Texmonger.cfg) and reach the file system as UTF-16, in the "\\?\" form when
// their full path is long. Bytes that are not valid UTF-8, as an older editor may have saved
// Texmonger.cfg, are taken in the system's ANSI code page.
std::wstring wide_name(const std::string& name);
std::string utf8_name(const std::wstring& name);
