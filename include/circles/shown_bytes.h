// How the tools and the explanation show bytes in a line of text: each
// byte either as it is, after a backslash, or as \xHH (upper-case hex), by
// a rule of the caller's. One escape for every message and report, so that
// a byte reads the same wherever it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace circles {

enum class ByteShown : std::uint8_t {
    AsItIs,       // the byte itself
    Backslashed,  // a backslash, then the byte
    Hex,          // \xHH
};

// `bytes` shown by `rule`, a function of one unsigned char giving its
// ByteShown.
template <typename Rule>
std::string shown_bytes(std::string_view bytes, Rule rule) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (rule(byte)) {
            case ByteShown::AsItIs: shown += c; break;
            case ByteShown::Backslashed:
                shown += '\\';
                shown += c;
                break;
            case ByteShown::Hex:
                shown += "\\x";
                shown += kHex[byte >> 4];
                shown += kHex[byte & 15];
                break;
        }
    }
    return shown;
}

// Printable ASCII: 0x20 to 0x7E.
constexpr bool is_printable_ascii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace circles
