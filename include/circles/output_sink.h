// Where a tool's or a binding's output bytes go, and how a write ended.
#pragma once

#include <cstddef>
#include <cstdint>

namespace circles {

enum class WriteOutcome : std::uint8_t {
    Written,     // every byte was written
    ReaderGone,  // the reader closed its end (a broken pipe)
    Failed,      // any other failure: full disk, closed or invalid handle
};

// `write` writes all `count` bytes or says why it could not.
struct OutputSink {
    WriteOutcome (*write)(void* context, const char* bytes, std::size_t count) = nullptr;
    void* context = nullptr;
};

}  // namespace circles
