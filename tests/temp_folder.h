#pragma once

// A fresh temp folder for each test, removed afterwards, and the file helpers that fixtures
// of known bytes need. Shared by the unit tests that touch files and the end-to-end tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace test_files {

namespace fs = std::filesystem;

inline void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

inline std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "texmonger-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder_ = name;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path path(const std::string& name) const { return folder_ / name; }
    void write(const std::string& name, const std::string& bytes) const {
        write_file(path(name), bytes);
    }
    std::string read(const std::string& name) const { return read_file(path(name)); }
    bool exists(const std::string& name) const { return fs::exists(path(name)); }

    fs::path folder_;
};

}  // namespace test_files
