// The batch's block loop (lines/whole_lines.cpp) against the line-by-line
// loop: the LF masks against a byte-by-byte search, and answer_lines over
// seeded inputs, read in blocks of every size and in reads cut anywhere,
// against run_lines with a handler that puts each outcome (the loop that
// answers one line at a time and never takes the block loop). Lines are
// well-formed numbers of the reader's shapes, and such lines with bytes
// replaced or put in: CR, 0x1A, NUL, LF, letters, high bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "altered_text.h"
#include "circles/byte_source.h"
#include "circles/lines.h"
#include "lines/line_feeds.h"
#include "lines/whole_lines.h"

namespace circles {
namespace {

std::uint64_t line_feeds_one_by_one(const unsigned char* at, std::size_t count) {
    std::uint64_t feeds = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (at[i] == '\n') feeds |= std::uint64_t{1} << i;
    }
    return feeds;
}

// Bytes near an LF in value and in bits, and the others that matter.
unsigned char random_byte(std::mt19937_64& random) {
    static const unsigned char kBytes[] = {'\n', '\n', '\n', 0x0B, 0x09, 0x8A, 0x0A ^ 0x80, 0x00, 0xFF,
                                           0x7F, 0x1A, '\r', ' ',  '0',  '9',  0x2A,        0x4A, 0x0A | 0x10};
    return random() % 2 ? kBytes[random() % sizeof kBytes] : static_cast<unsigned char>(random());
}

TEST(LineFeeds, MasksAreTheBytesThatAreLineFeeds) {
    std::mt19937_64 random(20261213);
    std::vector<unsigned char> bytes(kFeedWindow + 16);
    for (int round = 0; round < 20000; ++round) {
        for (unsigned char& byte : bytes) byte = random_byte(random);
        const std::size_t offset = random() % 16;  // every alignment
        const unsigned char* const at = bytes.data() + offset;
        const std::uint64_t want = line_feeds_one_by_one(at, kFeedWindow);
        ASSERT_EQ(line_feeds_of_64(at), want) << "round " << round;
        ASSERT_EQ(line_feeds_by_words(at), want) << "round " << round;
        const std::size_t count = random() % kFeedWindow;
        ASSERT_EQ(line_feeds_of_tail(at, count), line_feeds_one_by_one(at, count)) << "round " << round;
    }
}

TEST(LineFeeds, FinderGivesEveryLineFeedInOrder) {
    std::mt19937_64 random(20261214);
    for (int round = 0; round < 2000; ++round) {
        std::vector<unsigned char> bytes(random() % 300);
        for (unsigned char& byte : bytes) byte = random() % 8 == 0 ? '\n' : random_byte(random);
        const std::size_t from = bytes.empty() ? 0 : random() % (bytes.size() + 1);
        LineFeedFinder finder(bytes.data(), from, bytes.size());
        for (std::size_t at = from; at < bytes.size(); ++at) {
            if (bytes[at] == '\n') {
                ASSERT_EQ(finder.next(), at) << "round " << round;
            }
        }
        ASSERT_EQ(finder.next(), bytes.size()) << "round " << round;
        ASSERT_EQ(finder.next(), bytes.size()) << "round " << round;
    }
}

// One line of six numbers of the shapes the batch meets (short decimals,
// long digit strings, exponents), with the white space it may have.
std::string random_line(std::mt19937_64& random) {
    std::string line;
    if (random() % 8 == 0) line.append(random() % 3, random() % 2 ? ' ' : '\t');
    for (int i = 0; i < 6; ++i) {
        if (i != 0) line.append(1 + (random() % 8 == 0 ? random() % 3 : 0), random() % 9 == 0 ? '\t' : ' ');
        if (random() % 3 == 0) line.push_back(random() % 4 ? '-' : '+');
        const int whole = static_cast<int>(random() % (random() % 4 ? 4 : 21));
        const int fraction = static_cast<int>(random() % (random() % 4 ? 4 : 21));
        for (int d = 0; d < whole; ++d) line.push_back(static_cast<char>('0' + random() % 10));
        if (random() % 2 || whole == 0) line.push_back('.');
        for (int d = 0; d < fraction || (whole == 0 && d == 0); ++d)
            line.push_back(static_cast<char>('0' + random() % 10));
        if (random() % 4 == 0) {
            line.push_back(random() % 2 ? 'e' : 'E');
            if (random() % 2) line.push_back(random() % 2 ? '-' : '+');
            for (int d = static_cast<int>(random() % 5); d > 0; --d)
                line.push_back(static_cast<char>('0' + random() % 10));
        }
    }
    if (random() % 6 == 0) line += random() % 2 ? " trailing text" : "\t";
    return line;
}

// Such a line, or one with bytes replaced or put in, or a short one.
std::string random_input_line(std::mt19937_64& random) {
    static const char kBytes[] = "\r\r\r\x1A\x1A\x1A\0\0\n.-eE \t\v\fxIN\xB0\x8A";
    std::string line = random_line(random);
    switch (random() % 8) {
        case 0:
            testing::alter_bytes(line, {kBytes, sizeof kBytes - 1}, 1 + static_cast<int>(random() % 3), random);
            break;
        case 1: line.resize(random() % (line.size() + 1)); break;
        default: break;
    }
    return line;
}

std::string random_input(std::mt19937_64& random) {
    std::string input;
    for (int lines = static_cast<int>(random() % 60); lines > 0; --lines) {
        input += random_input_line(random);
        input += random() % 10 == 0 ? "\r\n" : "\n";
    }
    if (random() % 3 == 0) input += random_input_line(random);  // a last line without its LF
    return input;
}

WriteOutcome append_to_string(void* context, const char* bytes, std::size_t count) {
    static_cast<std::string*>(context)->append(bytes, count);
    return WriteOutcome::Written;
}

bool put_each(void* context, const RunOutcome& outcome) {
    put_answer(*static_cast<LineOutput*>(context), outcome);
    return true;
}

// The input answered line by line: run_lines with a handler.
std::string answered_line_by_line(const std::string& input, bool crlf) {
    std::string written;
    char output_block[64];
    LineOutput output{OutputSink{append_to_string, &written}, output_block, sizeof output_block};
    output.crlf = crlf;
    LineInput lines = lines_in_memory(input.data(), input.size());
    run_lines(lines, LineHandler{put_each, nullptr, &output});
    flush_output(output);
    return written;
}

// The input read in reads of at most `most` bytes (0: as many as asked
// for) into a block of `capacity`, answered by answer_lines.
std::string answered_in_blocks(const std::string& input, std::size_t capacity, std::size_t most, bool crlf) {
    std::string written;
    std::vector<unsigned char> block(capacity);
    char output_block[kLongestAnswerLine + 7];
    LineOutput output{OutputSink{append_to_string, &written}, output_block, sizeof output_block};
    output.crlf = crlf;
    MemorySource memory{reinterpret_cast<const unsigned char*>(input.data()), input.size(), most};
    LineInput lines = lines_from(memory_byte_source(memory), block.data(), block.size());
    answer_lines(lines, output);
    flush_output(output);
    return written;
}

TEST(WholeLines, BlocksAnswerAsTheLineByLineLoop) {
    std::mt19937_64 random(20261215);
    int inputs = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string input = random_input(random);
        const bool crlf = random() % 4 == 0;
        const std::string want = answered_line_by_line(input, crlf);
        const std::size_t capacity = random() % 2 ? 1 + random() % 200 : 1 + random() % 4096;
        const std::size_t most = random() % 3 == 0 ? 1 + random() % 100 : 0;
        ASSERT_EQ(answered_in_blocks(input, capacity, most, crlf), want)
            << "round " << round << ", block " << capacity << ", reads of " << most;
        std::string in_place;
        char output_block[kLongestAnswerLine];
        LineOutput output{OutputSink{append_to_string, &in_place}, output_block, sizeof output_block};
        output.crlf = crlf;
        LineInput lines = lines_in_memory(input.data(), input.size());
        answer_lines(lines, output);
        flush_output(output);
        ASSERT_EQ(in_place, want) << "round " << round << ", in memory";
        ++inputs;
    }
    std::printf("block loop: %d seeded inputs answered alike\n", inputs);
}

// The block loop on its own: it stops at the start of a line, and what it
// wrote is the answers of the lines it passed.
TEST(WholeLines, StopsAtALineStartAfterAnsweringTheLinesBefore) {
    std::mt19937_64 random(20261216);
    std::size_t lines_taken = 0, stops = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string input = random_input(random);
        const std::size_t from = input.empty() ? 0 : random() % input.size();
        const std::size_t start = from == 0 ? 0 : input.find('\n', from - 1) + 1;  // a line start, or npos + 1
        if (start == 0 && from != 0) continue;
        std::string written;
        char output_block[kLongestAnswerLine + 3];
        LineOutput output{OutputSink{append_to_string, &written}, output_block, sizeof output_block};
        LineInput lines = lines_in_memory(input.data(), input.size());
        lines.next = start;
        answer_whole_lines(lines, output);
        flush_output(output);
        ASSERT_TRUE(lines.next == start || input[lines.next - 1] == '\n') << "round " << round;
        const std::string passed = input.substr(start, lines.next - start);
        ASSERT_EQ(written, answered_line_by_line(passed, false)) << "round " << round;
        lines_taken += static_cast<std::size_t>(std::count(passed.begin(), passed.end(), '\n'));
        ++stops;
    }
    std::printf("block loop alone: %zu lines taken over %zu calls\n", lines_taken, stops);
}

// Lines it must take whole, as a loop that never took one would pass the
// checks above: every answer word, and a line that ends the block with its LF.
TEST(WholeLines, TakesPlainLinesWhole) {
    const std::string input = "0 0 2 2 0 1\n0 0 1 0 0 2\n0 0 2 0 0 1\n0 0 1 5 5 1\n-1.5 2e1 3 4 5 6\n";
    std::string written;
    char output_block[64];
    LineOutput output{OutputSink{append_to_string, &written}, output_block, sizeof output_block};
    LineInput lines = lines_in_memory(input.data(), input.size());
    answer_whole_lines(lines, output);
    flush_output(output);
    EXPECT_EQ(lines.next, input.size());
    EXPECT_EQ(written, answered_line_by_line(input, false));
    EXPECT_EQ(written, "1\n-2\n2\n0\n0\n");
}

}  // namespace
}  // namespace circles
