#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A zlib stream written over the memory that it is made from: each byte goes where the
// reader is done already, or waits aside until the reader moves on.
class InPlaceSink {
public:
    explicit InPlaceSink(unsigned char* memory) : memory_(memory) {}
    // memory[0, end) is read and may be overwritten.
    void release(std::size_t end);
    void put(const unsigned char* bytes, std::size_t count);
    [[nodiscard]] std::size_t size() const { return in_place_ + held_.size(); }
    [[nodiscard]] unsigned char& at(std::size_t position) {
        return position < in_place_ ? memory_[position] : held_[position - in_place_];
    }
    [[nodiscard]] std::size_t in_place() const { return in_place_; }
    [[nodiscard]] std::vector<unsigned char>& held() { return held_; }

private:
    void drain();
    unsigned char* memory_;
    std::size_t released_ = 0;
    std::size_t in_place_ = 0;
    std::vector<unsigned char> held_;
};

// The filtered rows (`rows` of `row_bytes` each, at `memory`, with their filter types) as a
// zlib stream into `sink`, which writes over that memory. The rows are compressed by stb a
// piece at a time; a piece that would not shrink is stored instead, so the stream is never
// longer than the rows by more than a few bytes in 64 KiB. Memory runs out as
// std::bad_alloc.
void deflate_rows(const unsigned char* memory, std::size_t row_bytes, std::uint32_t rows,
                  const std::vector<unsigned char>& types, InPlaceSink& sink);

// The longest stream that deflate_rows makes of that many rows.
[[nodiscard]] std::uint64_t longest_stream(std::uint64_t row_bytes, std::uint64_t rows);
