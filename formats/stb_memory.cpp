/*
 * Gives stb its memory with a header in front of each block, which links the block into a list and
 * records its size and serial. The running total is checked against the current limit before any
 * allocation, and a budget's end walks the list to free what was allocated since it began. All of
 * this state is in plain globals without a lock, so the calls must not run at the same time on
 * several threads.
 */
#include "formats/stb_memory.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Each block starts with this, so that the blocks an exception leaves behind can be found.
struct alignas(std::max_align_t) Block {
    Block* previous;
    Block* next;
    std::size_t size;
    // Rises with each allocation; 0 marks an adopted block, which no budget frees.
    std::uint64_t serial;
};

Block* g_blocks = nullptr;
std::uint64_t g_held = 0;
std::uint64_t g_limit = std::numeric_limits<std::uint64_t>::max();
std::uint64_t g_serial = 0;

void link(Block* block) {
    block->previous = nullptr;
    block->next = g_blocks;
    if (g_blocks != nullptr) g_blocks->previous = block;
    g_blocks = block;
    g_held += block->size;
}

void unlink(Block* block) {
    (block->previous != nullptr ? block->previous->next : g_blocks) = block->next;
    if (block->next != nullptr) block->next->previous = block->previous;
    g_held -= block->size;
}

Block* block_of(void* memory) { return static_cast<Block*>(memory) - 1; }

void check_room(std::size_t size, std::size_t freed) {
    // The first test keeps header plus size from wrapping. `freed` is the old block's size, still
    // counted in g_held.
    if (size > std::numeric_limits<std::size_t>::max() - sizeof(Block) ||
        g_held - freed + size > g_limit) {
        throw std::bad_alloc();
    }
}

}  // namespace

void* stb_allocate(std::size_t size) {
    check_room(size, 0);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (block == nullptr) throw std::bad_alloc();
    block->size = size;
    block->serial = ++g_serial;
    link(block);
    return block + 1;
}

void* stb_reallocate(void* memory, std::size_t size) {
    if (memory == nullptr) return stb_allocate(size);
    Block* old = block_of(memory);
    check_room(size, old->size);
    // Taken off the list first, because realloc may move the block and leave its neighbours
    // pointing at freed memory.
    unlink(old);
    auto* block = static_cast<Block*>(std::realloc(old, sizeof(Block) + size));
    if (block == nullptr) {
        link(old);  // still stb's, as it was
        throw std::bad_alloc();
    }
    // The serial moves along with the contents, so a regrown block stays with the budget it began
    // under.
    block->size = size;
    link(block);
    return block + 1;
}

void stb_release(void* memory) {
    if (memory == nullptr) return;
    Block* block = block_of(memory);
    unlink(block);
    std::free(block);
}

void* stb_adopt(void* memory) {
    // The block stays listed and still counts towards g_held until it is released.
    if (memory != nullptr) block_of(memory)->serial = 0;
    return memory;
}

void stb_gave_up() { throw std::bad_alloc(); }

StbBudget::StbBudget(std::uint64_t limit) : outer_limit_(g_limit), first_serial_(g_serial + 1) {
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - g_held;
    // The limit counts from what is already held, capped so that the sum cannot overflow. An inner
    // budget can tighten the outer limit but not raise it.
    g_limit = std::min(g_limit, g_held + std::min(limit, room));
}

StbBudget::~StbBudget() {
    for (Block* block = g_blocks; block != nullptr;) {
        // Read before the release, which frees the block that holds the link.
        Block* next = block->next;
        if (block->serial >= first_serial_) stb_release(block + 1);
        block = next;
    }
    g_limit = outer_limit_;
}
