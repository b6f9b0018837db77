/*
 * Turns each run's outcome into its answer line and collects the lines in the output block, which
 * goes to the sink only when it lacks room or on flush_output. The first failed write stays in
 * state, and from then on every flush returns false.
 */
#include "batch_output.h"

#include <string_view>

namespace circles {

namespace {

std::size_t put_word(char* into, std::string_view word) { return word.copy(into, word.size()); }

}  // namespace

std::size_t answer_text(const RunOutcome& outcome, char* into) {
    switch (outcome.end) {
        case RunEnd::Answer:
            switch (outcome.relation) {
                // Apart breaks out to the "0" below; for Faulted, any fault other than
                // InvalidOperation gives "overflow".
                case CircleRelation::FirstEnclosesSecond: return put_word(into, "2");
                case CircleRelation::SecondEnclosesFirst: return put_word(into, "-2");
                case CircleRelation::Crossing: return put_word(into, "1");
                case CircleRelation::Apart: break;
            }
            return put_word(into, "0");
        case RunEnd::ShortInput: {
            // numbers_read is 0 to 5 here.
            const std::size_t length = put_word(into, "short ");
            // Three numbers read give "short 3": six bytes of "short " plus one digit, length 7.
            into[length] = static_cast<char>('0' + outcome.numbers_read);
            return length + 1;
        }
        case RunEnd::Faulted: break;
    }
    return put_word(into, outcome.fault == Fault::InvalidOperation ? "invalid" : "overflow");
}

bool flush_output(BatchOutput& output) {
    if (output.state != WriteOutcome::Written) return false;
    if (output.used != 0) {
        output.state = output.sink.write(output.sink.context, output.bytes, output.used);
        // used is emptied even after a failed write, so the next line never overflows the block.
        output.used = 0;
    }
    return output.state == WriteOutcome::Written;
}

void put_answer(BatchOutput& output, const RunOutcome& outcome) {
    // With capacity 65536 and used 65530, only 6 bytes remain, fewer than 10, so the block is
    // flushed first; if that flush fails, the line is dropped.
    if (output.capacity - output.used < kLongestAnswerLine && !flush_output(output)) return;
    char* const line = output.bytes + output.used;
    std::size_t length = answer_text(outcome, line);
    if (output.crlf) line[length++] = '\r';
    line[length++] = '\n';
    output.used += length;
}

}  // namespace circles
