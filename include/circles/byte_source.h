// Where a run's input bytes come from: standard input, a file, a line of
// a batch, or a block of memory.
#pragma once

#include <cstddef>

namespace circles {

// `read` places up to `capacity` bytes at `into` and returns how many it
// placed, without waiting to fill the buffer; 0 means end of input and a negative count a failed read,
// which ends the input too. Once it has returned 0 or less it is not
// called again.
struct ByteSource {
    long (*read)(void* context, unsigned char* into, std::size_t capacity) = nullptr;
    void* context = nullptr;
};

}  // namespace circles
