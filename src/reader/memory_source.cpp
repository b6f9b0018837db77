#include "reader/byte_source.h"

namespace circles {

namespace {

long read_memory(void* context, unsigned char* into, std::size_t capacity) {
    MemorySource& memory = *static_cast<MemorySource*>(context);
    std::size_t count = memory.size < capacity ? memory.size : capacity;
    if (memory.chunk != 0 && memory.chunk < count) count = memory.chunk;
    for (std::size_t i = 0; i < count; ++i) into[i] = memory.bytes[i];
    memory.bytes += count;
    memory.size -= count;
    return static_cast<long>(count);
}

}  // namespace

ByteSource memory_byte_source(MemorySource& memory) { return {read_memory, &memory}; }

}  // namespace circles
