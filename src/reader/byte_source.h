// Where the reader's bytes come from: the console's standard input, or a
// block of memory in tests and fuzzing.
#pragma once

#include <cstddef>

namespace circles {

// `read` places up to `capacity` bytes at `into` and returns how many it
// placed. It returns what is available without waiting to fill the buffer;
// 0 means end of input and a negative count a failed read.
struct ByteSource {
    long (*read)(void* context, unsigned char* into, std::size_t capacity) = nullptr;
    void* context = nullptr;
};

// A ByteSource over a block of memory, handing it out in chunks of at most
// `chunk` bytes (0: as much as is asked for).
struct MemorySource {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t chunk = 0;
};

ByteSource memory_byte_source(MemorySource& memory);

}  // namespace circles
