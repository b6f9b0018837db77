// The whole-line reader against the reader itself (read_circles through the
// input buffer, one run's reading of the same bytes): wherever it takes a
// line, the six values must be the reader's, bit for bit, and the reader
// must have read six numbers without a fault. A table says which lines it
// must take and which it must decline (those whose bytes need the input
// buffer's rules); a seeded sweep of lines made of the number syntax and
// the bytes that change reading checks the rest. Each line is placed at
// the end of its own allocation (nothing readable past it) and before an
// LF and digits (a read past the LF would join them to the last number).
// Short lines of short numbers, which the field masks read, have a sweep
// of their own, and the masks are held against each byte.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "altered_text.h"
#include "circles/byte_source.h"
#include "extended/binary64.h"
#include "reader/line_fields.h"
#include "reader/read_circles.h"
#include "reader/whole_line.h"

namespace circles {
namespace {

using namespace std::string_view_literals;

struct Reading {
    ReadResult result;
    double values[6] = {};
};

Reading read_through_buffer(const std::string& line) {
    MemorySource memory{reinterpret_cast<const unsigned char*>(line.data()), line.size(), 0};
    InputBuffer input{memory_byte_source(memory)};
    Circle first, second;
    Reading reading;
    reading.result = read_circles(input, first, second);
    const double values[6] = {first.x, first.y, first.r, second.x, second.y, second.r};
    std::memcpy(reading.values, values, sizeof values);
    return reading;
}

enum class Verdict { Taken, Declined, Disagrees };

// Reads `line` both ways with `after` following it in memory (empty: the
// line ends its allocation); Disagrees when the whole-line reader takes a
// line with other values than the reader's, or one the reader does not
// read six numbers from.
Verdict compare(const std::string& line, const std::string& after) {
    std::vector<unsigned char> memory(line.begin(), line.end());
    memory.insert(memory.end(), after.begin(), after.end());
    Circle first, second;
    if (!read_circles_in_line(memory.data(), line.size(), memory.size(), first, second)) return Verdict::Declined;
    const Reading reference = read_through_buffer(line);
    if (reference.result.count != 6 || reference.result.fault != Fault::None) return Verdict::Disagrees;
    const double values[6] = {first.x, first.y, first.r, second.x, second.y, second.r};
    for (int i = 0; i < 6; ++i) {
        if (binary64::bits_of(values[i]) != binary64::bits_of(reference.values[i])) return Verdict::Disagrees;
    }
    return Verdict::Taken;
}

// What follows a line in the batch's block: its LF, then the next line,
// whose digits a read past the LF would take; the last one long enough for
// a short line's masks to be read from the line's start.
const char* const kAfterLine[] = {"", "\n", "\n123456789.123e45 6\n",
                                  "\n1234567890123456789012345678901234567890123456789012345678901234\n"};

struct LineCase {
    std::string_view line;  // a literal with the sv suffix keeps its NUL bytes
    bool taken;
};

// Lines the whole-line reader must take, with values the reader's, and
// lines it must leave to the reader.
const LineCase kLines[] = {
    {"0 0 2 2 0 1"sv, true},
    {"-1 -1 4 2 3 1"sv, true},
    {"+1 -1 4 2 3 1"sv, true},
    {"0 0 1 94906267 0 94906266"sv, true},
    {"1e16 0 1e16 1 0 1.0000001"sv, true},
    {"0 0 1 1.6e-162 0 1"sv, true},
    {"3.180423 0.066434 0.00000982 2.03195e-18 1 2"sv, true},
    {"9007199254740993.0000000001 1.000000000000000111022302462515654043 0 0 0 0"sv, true},
    {"1.5e308 1.7976931348623157e308 1e400 -1e400 1e-400 4.9406564584124654e-324"sv, true},
    {"1e4932 1.18973e4932 11e4931 1e4933 1e-99999 1e99999"sv, true},
    {"1E+05 1e-05 1e 1e+ 1e- 2"sv, true},
    {"1e00004932 1e000000000000000000001 1e4933 2 3 4"sv, true},
    {"0.000123 00012 .5 5. 0. .0"sv, true},
    {"-0 +0 -.0 0000000000000000000000001 0.0000000000000000000000000001 1"sv, true},
    {"12345678 1234567.8 123456.78 1.2345678 .12345678 12345678."sv, true},
    {"12345678901234567890123 0.12345678901234567890123 1 2 3 4"sv, true},
    {"1.2.3.4.5.6.7"sv, true},
    {"1.2.3.4.5.6.7"sv, true},
    {"1 2 3 4 5 6abc"sv, true},
    {"1 2 3 4 5 6 7 8"sv, true},
    {"\t1\v2\f3  4\t\t5 6"sv, true},
    {"0 0 2 2 0 1\r"sv, true},
    {"0 0 2 2 0 1\r\r"sv, true},
    {"1 2 3 4 5 6\x1A"sv, true},
    {"1 2 3 4 5 6\x1A\r7"sv, true},
    {"1 2 3 4 5 6 \r7"sv, true},
    {"1 2 3 4 5 6e\r"sv, true},
    // Lines the input buffer's rules change, and lines without six numbers.
    {"1 2 3 4 5 6\r7"sv, false},
    {"1 2 3 4 5\r6 7"sv, false},
    {"1 2 3 4 5 \r6"sv, false},
    {"1 2 3 4 5.\r5"sv, false},
    {"1 2 3 4 5e\r5"sv, false},
    {"1 2 3 4 5e-\r5"sv, false},
    {"1 2 3 4 5 -\r6"sv, false},
    {"1 2 3 4 5 \x1A"
     "6"sv,
     false},
    {"1 2 3 4 5\x1A 6"sv, false},
    {"1 2 3 4 5"sv, false},
    {"1 2 3 4 5 -"sv, false},
    {"1 2 3 4 5 x"sv, false},
    {"1 2 3 4 5 ."sv, false},
    {"1 2 3 4 5 +-6"sv, false},
    {"+INF 0 1 0 0 1"sv, false},
    {"0 0 1 0 0 -NAN"sv, false},
    {"2e4932 0 1 0 0 1"sv, false},
    {"1 2 3 4 5 \0 6"sv, false},
    {"1 2 3 4 5 \xC2\xA0"
     "6"sv,
     false},
    {"0x10 1 2 3 4 5"sv, false},
    {"1 2 3 4 56"sv, false},
    {""sv, false},
};

TEST(WholeLine, TakesWhatNeedsNoBufferRuleAndAgrees) {
    int checked = 0;
    for (const LineCase& row : kLines) {
        const std::string line(row.line);
        for (const char* after : kAfterLine) {
            const Verdict verdict = compare(line, after);
            EXPECT_NE(verdict, Verdict::Disagrees) << "line \"" << line << "\" before \"" << after << "\"";
            EXPECT_EQ(verdict == Verdict::Taken, row.taken) << "line \"" << line << "\" before \"" << after << "\"";
            ++checked;
        }
    }
    std::printf("whole-line table: %d line placements checked\n", checked);
}

// Six well-formed numbers of every shape the reader's fast paths split on.
std::string random_numbers(std::mt19937_64& random) {
    std::string line;
    for (int i = 0; i < 6; ++i) {
        if (i != 0 || random() % 4 == 0) line.append(1 + random() % 3, random() % 5 == 0 ? '\t' : ' ');
        if (random() % 3 == 0) line.push_back(random() % 2 ? '-' : '+');
        const int whole = static_cast<int>(random() % 24), fraction = static_cast<int>(random() % 24);
        for (int d = 0; d < whole; ++d) line.push_back(static_cast<char>('0' + random() % 10));
        if (random() % 2 || whole == 0) line.push_back('.');
        for (int d = 0; d < fraction || (whole == 0 && d == 0); ++d)
            line.push_back(static_cast<char>('0' + random() % 10));
        if (random() % 3 == 0) {
            line.push_back(random() % 2 ? 'e' : 'E');
            if (random() % 2) line.push_back(random() % 2 ? '-' : '+');
            for (int d = static_cast<int>(random() % 7); d > 0; --d)
                line.push_back(static_cast<char>('0' + random() % 10));
        }
    }
    if (random() % 4 == 0) line.push_back('\r');
    return line;
}

// Such a line with a few bytes replaced or put in: bytes of the number
// syntax, white space, and the bytes the input buffer treats apart (CR,
// 0x1A) or no number has (NUL, letters, a high byte).
std::string mutated_numbers(std::mt19937_64& random) {
    static const char kBytes[] = "0123456789..++--eeEE  \t\v\f\r\r\x1A\x1AIN\0x\xB0";
    std::string line = random_numbers(random);
    testing::alter_bytes(line, {kBytes, sizeof kBytes - 1}, 1 + static_cast<int>(random() % 3), random);
    return line;
}

TEST(WholeLine, SeededLinesAgreeWithTheReader) {
    std::mt19937_64 random(20261213);
    int taken = 0, declined = 0, well_formed_taken = 0;
    constexpr int kLinesEach = 100000;
    for (int i = 0; i < kLinesEach; ++i) {
        const std::string line = mutated_numbers(random);
        const char* const after = kAfterLine[static_cast<std::size_t>(i) % std::size(kAfterLine)];
        const Verdict verdict = compare(line, after);
        ASSERT_NE(verdict, Verdict::Disagrees) << "line \"" << line << "\" before \"" << after << "\"";
        (verdict == Verdict::Taken ? taken : declined) += 1;
    }
    for (int i = 0; i < kLinesEach; ++i) {
        const std::string line = random_numbers(random);
        const char* const after = kAfterLine[static_cast<std::size_t>(i) % std::size(kAfterLine)];
        const Verdict verdict = compare(line, after);
        ASSERT_NE(verdict, Verdict::Disagrees) << "line \"" << line << "\" before \"" << after << "\"";
        // Six numbers that need no buffer rule are the whole-line reader's,
        // unless a conversion faults there.
        if (verdict == Verdict::Declined) {
            const Reading reference = read_through_buffer(line);
            EXPECT_TRUE(reference.result.fault != Fault::None) << "declined \"" << line << "\"";
        } else {
            ++well_formed_taken;
        }
    }
    std::printf(
        "whole-line sweep: %d altered lines taken and agreeing, %d declined; %d of %d well-formed lines taken\n", taken,
        declined, well_formed_taken, kLinesEach);
}

// Six short numbers as people type them, the lines the field masks take:
// one to four whole digits or none, a point or not, up to four fraction
// digits, zeros, signs, spaces or tabs between, at times a blank before
// the first number, after the last, or a CR at the end.
std::string short_numbers(std::mt19937_64& random) {
    std::string line;
    if (random() % 8 == 0) line.push_back(random() % 2 ? '\t' : ' ');
    for (int i = 0; i < 6; ++i) {
        if (i != 0) line.append(1 + random() % 2 * (random() % 2), random() % 8 == 0 ? '\t' : ' ');
        if (random() % 3 == 0) line.push_back(random() % 4 ? '-' : '+');
        const bool zero = random() % 10 == 0;
        const int whole = static_cast<int>(random() % 5), fraction = static_cast<int>(random() % 5);
        for (int d = 0; d < whole; ++d) line.push_back(zero ? '0' : static_cast<char>('0' + random() % 10));
        if (random() % 2 || whole == 0) line.push_back('.');
        for (int d = 0; d < fraction || (whole == 0 && d == 0); ++d)
            line.push_back(zero ? '0' : static_cast<char>('0' + random() % 10));
    }
    if (random() % 8 == 0) line.push_back(' ');
    if (random() % 8 == 0) line.push_back('\r');
    return line;
}

// Such a line with a byte or two replaced or put in: the bytes that end a
// field, join two, or make one that is not a plain short number.
std::string altered_short_numbers(std::mt19937_64& random) {
    static const char kBytes[] = "0123456789...++--  \t\t\v\reE\x1A\0x\xB0";
    std::string line = short_numbers(random);
    testing::alter_bytes(line, {kBytes, sizeof kBytes - 1}, 1 + static_cast<int>(random() % 2), random);
    return line;
}

TEST(WholeLine, ShortLinesAgreeWithTheReader) {
    std::mt19937_64 random(20261214);
    const char* const after = kAfterLine[std::size(kAfterLine) - 1];
    int taken = 0;
    constexpr int kLinesEach = 100000;
    for (int i = 0; i < kLinesEach; ++i) {
        const std::string line = altered_short_numbers(random);
        const Verdict verdict = compare(line, after);
        ASSERT_NE(verdict, Verdict::Disagrees) << "line \"" << line << "\"";
        taken += verdict == Verdict::Taken;
    }
    for (int i = 0; i < kLinesEach; ++i) {
        const std::string line = short_numbers(random);
        ASSERT_EQ(compare(line, after), Verdict::Taken) << "line \"" << line << "\"";
    }
    std::printf("short-line sweep: %d of %d altered lines taken and agreeing, %d well-formed lines taken\n", taken,
                kLinesEach, kLinesEach);
}

// Each mask bit against its own byte, for the vector path and the words
// path, at every alignment of the bytes.
TEST(WholeLine, FieldMasksClassifyEachByte) {
    std::mt19937_64 random(20261215);
    static const char kBytes[] = "0123456789/:.+-,* \t\n\v\f\reE\0\x80\xB0\xB9\xFF";
    unsigned char bytes[kFieldWindow + 16];
    for (int round = 0; round < 2000; ++round) {
        for (unsigned char& byte : bytes) {
            byte = random() % 4 ? static_cast<unsigned char>(kBytes[random() % (sizeof kBytes - 1)])
                                : static_cast<unsigned char>(random());
        }
        for (std::size_t offset = 0; offset < 16; ++offset) {
            const unsigned char* const at = bytes + offset;
            LineMasks want;
            for (std::size_t i = 0; i < kFieldWindow; ++i) {
                const int byte = at[i];
                const bool digit = byte >= '0' && byte <= '9';
                want.digits |= std::uint64_t{digit} << i;
                want.numeric |= std::uint64_t{digit || byte == '.' || byte == '+' || byte == '-'} << i;
                want.blanks |= std::uint64_t{byte == ' ' || byte == '\t'} << i;
            }
            for (const LineMasks& got : {line_masks(at), line_masks_by_words(at)}) {
                ASSERT_EQ(got.digits, want.digits) << "round " << round << " offset " << offset;
                ASSERT_EQ(got.numeric, want.numeric) << "round " << round << " offset " << offset;
                ASSERT_EQ(got.blanks, want.blanks) << "round " << round << " offset " << offset;
            }
        }
    }
}

}  // namespace
}  // namespace circles
