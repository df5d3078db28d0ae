// Linked into a test build of Texmonger only, with -Wl,--wrap=main, --wrap=malloc and
// --wrap=realloc. The allocation whose number is given by TEXMONGER_FAIL_ALLOCATION
// (counted from 1, from the start of main, stb's included) fails, so a test can stop a run
// at every allocation in turn and look at what it left behind. Allocations of the C++
// runtime's own start-up are not counted.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "call_faults.h"

// The linker's --wrap=malloc and --wrap=realloc give these names; they cannot be others.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" void* __real_malloc(std::size_t size);
extern "C" void* __real_realloc(void* memory, std::size_t size);
// NOLINTEND(bugprone-reserved-identifier)

namespace {

long g_allocations = 0;
bool g_in_main = false;

long failing_allocation() {
    static const long number = [] {
        const char* text = std::getenv("TEXMONGER_FAIL_ALLOCATION");
        return text != nullptr ? std::atol(text) : 0L;
    }();
    return number;
}

void* allocate(std::size_t size, std::size_t alignment) {
    if (g_in_main && (++g_allocations == failing_allocation() || fail_this_call("allocation"))) {
        throw std::bad_alloc();
    }
    size = size == 0 ? 1 : size;
    void* memory =
        alignment > alignof(std::max_align_t)
            ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
            : __real_malloc(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

// The C allocations of Texmonger's own code and of stb (through its hooks) count too, and
// the failing one hands back nothing, as malloc does.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" void* __wrap_malloc(std::size_t size) {
    if (g_in_main && (++g_allocations == failing_allocation() || fail_this_call("allocation"))) {
        return nullptr;
    }
    return __real_malloc(size);
}
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" void* __wrap_realloc(void* memory, std::size_t size) {
    if (g_in_main && (++g_allocations == failing_allocation() || fail_this_call("allocation"))) {
        return nullptr;
    }
    return __real_realloc(memory, size);
}

// The linker's --wrap=main gives these names; they cannot be others.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __real_main(int argc, char** argv);
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __wrap_main(int argc, char** argv) {
    g_in_main = true;
    return __real_main(argc, argv);
}

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
