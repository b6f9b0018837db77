/*
 * Answers, straight from the input block, each line that ends in an LF inside the block and that
 * read_circles_in_line accepts. LineFeedFinder yields the LFs in order. Each line is classified
 * and answered into output.bytes, by put_relation when there is no fault and by put_answer
 * otherwise. input.next moves only past the lines that were answered.
 */
#include "lines/whole_lines.h"

#include "circles/classify.h"
#include "lines/line_feeds.h"
#include "main/run_outcome.h"
#include "reader/whole_line.h"

namespace circles {

namespace {

// The answer line of a classification without a fault; false when it has
// one, and nothing is written.
bool put_relation(LineOutput& output, const Classification& classification) {
    // A faulted classification writes nothing here, so the caller falls back to put_answer and its
    // full outcome.
    if (classification.fault != Fault::None) return false;
    char* const line = output.bytes + output.used;
    std::size_t length = 0;
    if (classification.relation == CircleRelation::SecondEnclosesFirst) line[length++] = '-';
    // The relations' words are their values: 2, -2, 1 and 0.
    const int value = static_cast<int>(classification.relation);
    // The absolute value keeps a negative relation from writing a byte below '0'; its sign came
    // from the '-' above.
    line[length++] = static_cast<char>('0' + (value < 0 ? -value : value));
    if (output.crlf) line[length++] = '\r';
    line[length++] = '\n';
    output.used += length;
    return true;
}

}  // namespace

void answer_whole_lines(LineInput& input, LineOutput& output) noexcept {
    const unsigned char* const bytes = input.bytes;
    const std::size_t end = input.end;
    std::size_t next = input.next;
    LineFeedFinder line_feeds(bytes, next, end);
    for (;;) {
        const std::size_t line_feed = line_feeds.next();
        // A last line without an LF is left to the line-by-line loop, even at the end of the
        // input.
        if (line_feed == end) break;
        Circle first, second;
        if (!read_circles_in_line(bytes + next, line_feed - next, end - next, first, second)) break;
        // Room is made before anything is written, so a failed flush leaves this line unanswered
        // and next still at its start.
        if (output.capacity - output.used < kLongestAnswerLine && !flush_output(output)) break;
        const Classification classification = classify_circles(first, second);
        if (!put_relation(output, classification)) {
            put_answer(output, run_outcome(ReadResult{kCircleNumbers, Fault::None}, classification));
        }
        next = line_feed + 1;
    }
    // This is the start of the first line not answered here.
    input.next = next;
}

}  // namespace circles
