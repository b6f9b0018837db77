#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "case_table.h"
#include "reader/read_circles.h"

namespace circles {
namespace {

using testing::bits_of;
using testing::case_lines;
using testing::table_value;
using testing::unescape;
using testing::words;

constexpr const char* kReaderCases =
#include "cases_reader.inc"
    ;

constexpr double kUntouched = 777.25;

// Concatenation without operator+, which draws a false -Wrestrict from GCC 12.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

std::string repeated(char byte, std::size_t count) { return std::string(count, byte); }

// A memory source that also counts the reads made of it.
struct CountingSource {
    MemorySource memory;
    int reads = 0;
};

long read_counting(void* context, unsigned char* into, std::size_t capacity) {
    auto& source = *static_cast<CountingSource*>(context);
    ++source.reads;
    return memory_byte_source(source.memory).read(&source.memory, into, capacity);
}

struct Reading {
    ReadResult result;
    double slots[6];
    int reads = 0;
    InputBuffer input{};
};

Reading read_text(const std::string& bytes, std::size_t chunk = 0) {
    Reading reading{};
    CountingSource source{{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), chunk}};
    reading.input.source = {read_counting, &source};
    Circle first{kUntouched, kUntouched, kUntouched}, second = first;
    reading.result = read_circles(reading.input, first, second);
    const double slots[] = {first.x, first.y, first.r, second.x, second.y, second.r};
    std::copy(std::begin(slots), std::end(slots), reading.slots);
    reading.reads = source.reads;
    reading.input.source = {};
    return reading;
}

void expect_case(const testing::CaseLine& c, std::size_t chunk) {
    SCOPED_TRACE("line " + std::to_string(c.line) + " in chunks of " + std::to_string(chunk));
    const Reading reading = read_text(unescape(c.left), chunk);
    const auto colon = c.right.find(':');
    const std::string outcome = c.right.substr(0, colon);
    const auto values = words(c.right.substr(colon + 1));
    if (outcome == "overflow") {
        EXPECT_EQ(reading.result.fault, Fault::Overflow);
        EXPECT_EQ(reading.result.count, static_cast<int>(values.size()));
    } else {
        EXPECT_EQ(reading.result.fault, Fault::None);
        EXPECT_EQ(reading.result.count, std::stoi(outcome));
    }
    for (std::size_t i = 0; i < 6; ++i) {
        const double expected = i < values.size() ? table_value(values[i]) : kUntouched;
        EXPECT_EQ(bits_of(reading.slots[i]), bits_of(expected))
            << "slot " << i << ": " << reading.slots[i] << " expected " << expected;
    }
}

// Numbers that straddle chunk boundaries read the same as whole ones.
TEST(Reader, CaseTableInChunks) {
    int rows = 0;
    for (const auto& c : case_lines(kReaderCases)) {
        for (std::size_t chunk : {0, 1, 2, 7}) expect_case(c, chunk);
        ++rows;
    }
    EXPECT_GT(rows, 0) << "the reader table read no rows";
}

TEST(Reader, NothingIsReadAfterTheSixthNumber) {
    const Reading reading = read_text("1 2 3 4 5 6abc", 0);
    EXPECT_EQ(reading.result.count, 6);
    EXPECT_EQ(reading.reads, 1);
    // Text that would need a second chunk is never asked for.
    const Reading chunked = read_text("1 2 3 4 5 6 7", 12);
    EXPECT_EQ(chunked.result.count, 6);
    EXPECT_EQ(chunked.reads, 1);
}

TEST(Reader, AFaultStopsReadingAtTheFaultingNumber) {
    const Reading reading = read_text("1 2e4932 3 4 5 6", 9);
    EXPECT_EQ(reading.result.fault, Fault::Overflow);
    EXPECT_EQ(reading.reads, 1);
}

TEST(Reader, EndOfInputIsFinal) {
    const Reading reading = read_text("1 2", 0);
    EXPECT_EQ(reading.result.count, 2);
    EXPECT_EQ(reading.reads, 2);  // the data, then one end of input
}

// A number is at most 32767 bytes long; the rest begins the next number.
// The chunk sizes put the limit at every kind of place in a chunk.
TEST(Reader, LengthLimitCutsANumber) {
    for (std::size_t chunk : {0, 1, 3, 7}) {
        SCOPED_TRACE("in chunks of " + std::to_string(chunk));
        const std::string at_limit = joined({"0.", repeated('0', 32764), "5"});  // 32767 bytes
        Reading reading = read_text(joined({at_limit, " 1 2 3 4 5"}), chunk);
        EXPECT_EQ(reading.result.count, 6);
        EXPECT_EQ(reading.slots[0], 0.0);  // 5e-32765 is far below the smallest subnormal
        EXPECT_EQ(reading.slots[1], 1.0);

        const std::string past_limit = joined({"0.", repeated('0', 32765), "75"});  // 32769 bytes
        reading = read_text(joined({past_limit, " 1 2 3 4"}), chunk);
        EXPECT_EQ(reading.result.count, 6);
        EXPECT_EQ(reading.slots[0], 0.0);
        EXPECT_EQ(reading.slots[1], 75.0);  // the cut-off digits start the second number
        EXPECT_EQ(reading.slots[2], 1.0);

        const std::string huge = joined({"1", repeated('0', 32766)});  // 10^32766 as 32767 digits
        reading = read_text(joined({huge, "0 1 2 3 4"}), chunk);
        EXPECT_EQ(reading.result.count, 6);
        EXPECT_EQ(bits_of(reading.slots[0]), bits_of(table_value("inf")));
        EXPECT_EQ(reading.slots[1], 0.0);
        EXPECT_EQ(reading.slots[2], 1.0);
    }
}

// White space over a great many chunks, one byte each, reads like a
// short run of it.
TEST(Reader, LongWhiteSpaceRunsAcrossChunks) {
    const std::string spaces = repeated(' ', 1 << 21);
    const Reading reading = read_text(joined({spaces, "1\r\n", spaces, "2 3 4 5 6"}), 1);
    EXPECT_EQ(reading.result.count, 6);
    EXPECT_EQ(reading.slots[0], 1.0);
    EXPECT_EQ(reading.slots[5], 6.0);
}

// Written exponent within range, value beyond the extended format: the
// product faults; a scale beyond 4932 gives infinity without a fault.
TEST(Reader, DigitStringsAgainstTheExtendedRange) {
    Reading reading = read_text(joined({"1", repeated('0', 4933)}), 0);
    EXPECT_EQ(reading.result.fault, Fault::Overflow);
    reading = read_text(joined({"1", repeated('0', 4932)}), 0);
    EXPECT_EQ(reading.result.fault, Fault::None);
    EXPECT_EQ(bits_of(reading.slots[0]), bits_of(table_value("inf")));
    // 10^4932 (kept as 10^18 x 10^4914), finite in extended, infinite in binary64.
    reading = read_text(joined({"1", repeated('0', 4933), "e-1"}), 0);
    EXPECT_EQ(reading.result.fault, Fault::None);
    EXPECT_EQ(bits_of(reading.slots[0]), bits_of(table_value("inf")));
    reading = read_text(joined({"0.", repeated('0', 4933), "1e9000"}), 0);
    EXPECT_EQ(bits_of(reading.slots[0]), bits_of(table_value("inf")));
    // A scale of 4932 still has a finite power, and 10^18 x 10^4932 faults;
    // one digit more and the power is infinite, so is the value, no fault.
    reading = read_text(joined({"1", repeated('0', 4950)}), 0);
    EXPECT_EQ(reading.result.fault, Fault::Overflow);
    reading = read_text(joined({"1", repeated('0', 4951)}), 0);
    EXPECT_EQ(reading.result.fault, Fault::None);
    EXPECT_EQ(bits_of(reading.slots[0]), bits_of(table_value("inf")));
    reading = read_text(joined({"0.", repeated('0', 4950), "1"}), 0);  // 10^-4951: zero
    EXPECT_EQ(reading.result.fault, Fault::None);
    EXPECT_EQ(bits_of(reading.slots[0]), bits_of(0.0));
    reading = read_text(std::string(6000, '9'), 0);  // scale 5981
    EXPECT_EQ(reading.result.fault, Fault::None);
    EXPECT_EQ(bits_of(reading.slots[0]), bits_of(table_value("inf")));
}

}  // namespace
}  // namespace circles
