#pragma once

#include "formats/byte_source.h"
#include "platform/file_stream.h"

// A file that the run holds open, as the bytes that formats/ reads.
class StreamSource final : public ByteSource {
public:
    StreamSource(FileStream& stream, std::uint64_t size) : stream_(stream), size_(size) {}
    [[nodiscard]] std::uint64_t size() const override { return size_; }
    [[nodiscard]] bool read(std::uint64_t at, unsigned char* bytes, std::size_t count) override {
        return stream_read(stream_, at, bytes, count) == count;
    }
    [[nodiscard]] bool failed() const override { return stream_.failed; }

private:
    FileStream& stream_;
    std::uint64_t size_;
};
