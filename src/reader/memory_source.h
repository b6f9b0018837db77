// Input held in memory, for the library's whole runs, tests and fuzzing.
#pragma once

#include <cstddef>

#include "circles/byte_source.h"

namespace circles {

// A ByteSource over a block of memory, handing it out in chunks of at most
// `chunk` bytes (0: as much as is asked for).
struct MemorySource {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t chunk = 0;
};

ByteSource memory_byte_source(MemorySource& memory);

}  // namespace circles
