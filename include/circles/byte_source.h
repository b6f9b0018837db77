// Where a run's input bytes come from (standard input, a file, a line of a
// batch, a block of memory), and the source over a block of memory.
#pragma once

#include <cstddef>
#include <cstring>

namespace circles {

// `read` places up to `capacity` bytes at `into` and returns how many it
// placed, without waiting to fill the buffer; 0 means end of input and a
// negative count a failed read, which ends the input too. Once it has
// returned 0 or less it is not called again.
struct ByteSource {
    long (*read)(void* context, unsigned char* into, std::size_t capacity) = nullptr;
    void* context = nullptr;
};

// Bytes held in memory, handed out in chunks of at most `chunk` bytes (0:
// as much as is asked for). Reading advances `bytes` and shrinks `size`.
struct MemorySource {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t chunk = 0;
};

inline long read_memory(void* context, unsigned char* into, std::size_t capacity) noexcept {
    MemorySource& memory = *static_cast<MemorySource*>(context);
    std::size_t count = memory.size < capacity ? memory.size : capacity;
    if (memory.chunk != 0 && memory.chunk < count) count = memory.chunk;
    if (count != 0) std::memcpy(into, memory.bytes, count);
    memory.bytes += count;
    memory.size -= count;
    return static_cast<long>(count);
}

// The source reads `memory`, which must outlive it.
inline ByteSource memory_byte_source(MemorySource& memory) noexcept { return {read_memory, &memory}; }

}  // namespace circles
