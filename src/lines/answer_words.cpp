/*
 * Formats each run outcome as one answer line in a buffered output and writes the buffer to the
 * output's sink when it fills. answer_text spells the outcome, put_answer appends the line ending,
 * and once a write fails flush_output never calls the sink again.
 */
#include <cstring>
#include <string_view>

#include "circles/lines.h"
#include "circles/words.h"

namespace circles {

namespace {

std::size_t put_word(char* into, std::string_view word) { return word.copy(into, word.size()); }

}  // namespace

std::size_t answer_text(const RunOutcome& outcome, char* into) noexcept {
    switch (outcome.end) {
        case RunEnd::Answer: return put_word(into, term(outcome.relation).word);
        case RunEnd::ShortInput: {
            // numbers_read is 0 to 5 here.
            const std::size_t length = put_word(into, term(RunEnd::ShortInput).word);
            into[length] = ' ';
            into[length + 1] = static_cast<char>('0' + outcome.numbers_read);
            return length + 2;
        }
        case RunEnd::Faulted: break;
    }
    return put_word(into, term(outcome.fault).word);
}

bool flush_output(LineOutput& output) noexcept {
    if (output.state != WriteOutcome::Written) return false;
    if (output.used != 0) {
        output.state = output.sink.write(output.sink.context, output.bytes, output.used);
        // The buffer is emptied even when the write fails.
        output.used = 0;
    }
    return output.state == WriteOutcome::Written;
}

void put_answer(LineOutput& output, const RunOutcome& outcome) noexcept {
    // Flushes only when the longest answer line might not fit; a failed flush drops this answer.
    if (output.capacity - output.used < kLongestAnswerLine && !flush_output(output)) return;
    char* const line = output.bytes + output.used;
    std::size_t length = answer_text(outcome, line);
    if (output.crlf) line[length++] = '\r';
    line[length++] = '\n';
    output.used += length;
}

}  // namespace circles
