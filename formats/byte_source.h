#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The bytes of a file that formats/ reads piece by piece without opening anything itself:
// the caller reads them, from a file it holds open (transfer/stream_source.h) or from memory.
class ByteSource {
public:
    ByteSource() = default;
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    [[nodiscard]] virtual std::uint64_t size() const = 0;
    // The `count` bytes at `at`; false when fewer could be read.
    [[nodiscard]] virtual bool read(std::uint64_t at, unsigned char* bytes, std::size_t count) = 0;
    // Whether a read failed at the system, as a disk fails, rather than at the file's end.
    [[nodiscard]] virtual bool failed() const = 0;
};

// Bytes already in memory, which outlive it.
class MemorySource final : public ByteSource {
public:
    MemorySource(const unsigned char* bytes, std::size_t count) : bytes_(bytes), count_(count) {}
    [[nodiscard]] std::uint64_t size() const override { return count_; }
    [[nodiscard]] bool read(std::uint64_t at, unsigned char* bytes, std::size_t count) override {
        if (at > count_ || count > count_ - at) return false;
        if (count != 0) std::memcpy(bytes, bytes_ + at, count);
        return true;
    }
    [[nodiscard]] bool failed() const override { return false; }

private:
    const unsigned char* bytes_;
    std::size_t count_;
};
