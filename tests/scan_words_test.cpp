// The scanner's word-at-a-time start of a mantissa against its byte-at-a-time
// loop. Fed one byte a chunk, the scanner never has a word of prepared bytes
// and takes every byte singly; that reading is the reference here. The same
// text is then placed at every offset of a buffer whose prepared bytes end
// right after it (or anywhere inside it), with digits in the unprepared rest
// so that a byte read past the end would join the number.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circles/byte_source.h"
#include "reader/read_circles.h"

namespace circles {
namespace {

struct Scanned {
    ScannedText scanned;
    std::size_t taken = 0;  // bytes the number took
};

bool same(const Scanned& a, const Scanned& b) {
    const DecimalText& x = a.scanned.text;
    const DecimalText& y = b.scanned.text;
    return a.scanned.status == b.scanned.status && a.taken == b.taken && x.negative == y.negative &&
           x.special == y.special && x.digits == y.digits && x.digit_count == y.digit_count &&
           x.point_pos == y.point_pos && x.exp10 == y.exp10;
}

Scanned byte_by_byte(const std::string& text) {
    MemorySource memory{reinterpret_cast<const unsigned char*>(text.data()), text.size(), 1};
    InputBuffer input{memory_byte_source(memory)};
    Scanned result;
    result.scanned = scan_real_text(input);
    result.taken = text.size() - memory.size - (input.end - input.next);
    return result;
}

Scanned in_place(const std::string& text, std::size_t offset) {
    InputBuffer input;
    std::memset(input.bytes, '7', sizeof input.bytes);
    std::memcpy(input.bytes + offset, text.data(), text.size());
    input.next = offset;
    input.end = offset + text.size();
    input.finished = true;
    Scanned result;
    result.scanned = scan_real_text(input);
    result.taken = input.next - offset;
    return result;
}

std::string printable(const std::string& text) {
    std::string out;
    for (const unsigned char byte : text) {
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// Numbers as typed, and the bytes next to the digits that a word test could
// confuse with them: '/' and ':' (either side of the digits), 0xB0 to 0xB9
// (digits with the top bit set), NUL.
std::vector<std::string> texts() {
    std::vector<std::string> all = {"558.6304",
                                    "-465.96547",
                                    "57.750",
                                    "627",
                                    "12345678",
                                    "123456789",
                                    "1234567.8",
                                    "1.2345678",
                                    "12345678.12345678",
                                    "99999999999999999999.5",
                                    "9.9.9",
                                    "1e5",
                                    "7.e-3",
                                    "0.000123",
                                    "100.",
                                    "5 6",
                                    "3/4",
                                    "3:4",
                                    "8\xB5",
                                    "8.\xB9",
                                    std::string("4\0"
                                                "5",
                                                3)};
    std::mt19937_64 random(0x5CA7);
    const std::string alphabet = std::string("0123456789012345678901234567890123456789..eE-+ /:\xB0\xB9\x80x") + '\0';
    for (int i = 0; i < 3000; ++i) {
        std::string text(1, "123456789"[random() % 9]);
        const std::size_t length = random() % 24;
        for (std::size_t j = 0; j < length; ++j) text += alphabet[random() % alphabet.size()];
        all.push_back(text);
    }
    return all;
}

TEST(ScanWords, EveryOffsetAndEveryEndAgainstOneByteAtATime) {
    long checked = 0;
    int failed = 0;
    for (const std::string& whole : texts()) {
        for (std::size_t length = 1; length <= whole.size(); ++length) {
            const std::string text = whole.substr(0, length);
            const Scanned want = byte_by_byte(text);
            for (std::size_t offset = 0; offset <= 20; ++offset) {
                ++checked;
                if (same(in_place(text, offset), want) || ++failed > 5) continue;
                ADD_FAILURE() << "\"" << printable(text) << "\" at offset " << offset;
            }
        }
    }
    std::printf("word scan: %ld placements checked, %d failed\n", checked, failed);
    EXPECT_EQ(failed, 0);
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace circles
