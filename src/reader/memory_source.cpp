/*
 * Serves a block of memory as a ByteSource: each read copies the next bytes, advances past them,
 * and returns 0 once the block is used up.
 */
#include <cstring>

#include "reader/memory_source.h"

namespace circles {

namespace {

long read_memory(void* context, unsigned char* into, std::size_t capacity) {
    MemorySource& memory = *static_cast<MemorySource*>(context);
    std::size_t count = memory.size < capacity ? memory.size : capacity;
    // With a chunk of 3, a 512-byte request gets 3 bytes.
    if (memory.chunk != 0 && memory.chunk < count) count = memory.chunk;
    if (count != 0) std::memcpy(into, memory.bytes, count);
    memory.bytes += count;
    memory.size -= count;
    return static_cast<long>(count);
}

}  // namespace

ByteSource memory_byte_source(MemorySource& memory) { return {read_memory, &memory}; }

}  // namespace circles
