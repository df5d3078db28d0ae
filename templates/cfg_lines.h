#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Texmonger.cfg as texmonger-templates --add changes it: its bytes as they are, its line
// ends, and what each line says about which IGB bytes it moves.

struct KnownLine {
    std::string igb;
    std::string keyword;  // in lower case
    std::vector<std::uint64_t> offsets;
    std::string image;  // the image name after the final dot; empty for none
};

struct CfgFile {
    bool exists = false;
    std::string bytes;
    std::vector<KnownLine> lines;
};

// Reads Texmonger.cfg of the current folder: a missing one is empty. False when it is
// there but cannot be read, with the system's code in `error`.
[[nodiscard]] bool read_cfg_file(CfgFile& cfg, int& error);

// What a line's text says: its IGB name, keyword and offsets; false for a line whose
// offsets cannot be read.
[[nodiscard]] bool known_line(const std::string& text, KnownLine& line);

// The file's bytes with `lines` appended, each ended as the file ends its lines (CR LF for
// a new file on Windows), before a 0x1A byte that would end the file for a reader.
[[nodiscard]] std::string with_lines(const CfgFile& cfg, const std::vector<std::string>& lines);
