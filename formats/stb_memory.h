#pragma once

#include <cstddef>
#include <cstdint>

// The memory of every stb call: stb_image, stb_image_write and stb_image_resize allocate
// through these hooks, which never hand back nothing. Memory that the system cannot give,
// or that would pass the current StbBudget, throws std::bad_alloc through stb (compiled
// as C++), so stb never goes on with a buffer that did not grow.
[[nodiscard]] void* stb_allocate(std::size_t size);
[[nodiscard]] void* stb_reallocate(void* memory, std::size_t size);
void stb_release(void* memory);
// Takes a block that stb handed back out of the current StbBudget, so that the budget's end
// leaves it to its new owner, who releases it with stb_release.
[[nodiscard]] void* stb_adopt(void* memory);
// For stb's own consistency checks, which a release build would otherwise drop.
[[noreturn]] void stb_gave_up();

// While it lives, the stb memory held at once stays within `limit` bytes; when it goes,
// whatever stb still held from its time (an exception left stb halfway) is released.
class StbBudget {
public:
    explicit StbBudget(std::uint64_t limit);
    ~StbBudget();
    StbBudget(const StbBudget&) = delete;
    StbBudget& operator=(const StbBudget&) = delete;

private:
    std::uint64_t outer_limit_;
    std::uint64_t first_serial_;
};
