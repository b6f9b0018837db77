// Input held in memory, for the library's whole runs, tests and fuzzing.
// Inline, so that code outside the library (the explanation) can use it
// without the library exporting it.
#pragma once

#include <cstddef>
#include <cstring>

#include "circles/byte_source.h"

namespace circles {

// A ByteSource over a block of memory, handing it out in chunks of at most
// `chunk` bytes (0: as much as is asked for).
struct MemorySource {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t chunk = 0;
};

inline long read_memory(void* context, unsigned char* into, std::size_t capacity) {
    MemorySource& memory = *static_cast<MemorySource*>(context);
    std::size_t count = memory.size < capacity ? memory.size : capacity;
    if (memory.chunk != 0 && memory.chunk < count) count = memory.chunk;
    if (count != 0) std::memcpy(into, memory.bytes, count);
    memory.bytes += count;
    memory.size -= count;
    return static_cast<long>(count);
}

inline ByteSource memory_byte_source(MemorySource& memory) { return {read_memory, &memory}; }

}  // namespace circles
