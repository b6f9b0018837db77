// Seeded alterations of well-formed test text, shared by the tests that
// check a fast reading path against the reader on lines a little wrong.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace circles::testing {

// Makes `changes` edits to `text`, each one byte drawn from `bytes` (which
// may hold NUL) either put in place of the byte at a random position or
// inserted there (always inserted at the end).
inline void alter_bytes(std::string& text, std::string_view bytes, int changes, std::mt19937_64& random) {
    for (; changes > 0; --changes) {
        const char byte = bytes[random() % bytes.size()];
        const std::size_t at = random() % (text.size() + 1);
        if (random() % 2 && at < text.size()) {
            text[at] = byte;
        } else {
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
        }
    }
}

}  // namespace circles::testing
