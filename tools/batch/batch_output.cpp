#include "batch_output.h"

#include <cstring>

namespace circles {

namespace {

// The line's text without its end, at `into`; returns its length.
std::size_t answer_text(const RunOutcome& outcome, char* into) {
    switch (outcome.end) {
        case RunEnd::Answer:
            switch (outcome.relation) {
                case CircleRelation::FirstEnclosesSecond: into[0] = '2'; return 1;
                case CircleRelation::SecondEnclosesFirst: into[0] = '-'; into[1] = '2'; return 2;
                case CircleRelation::Crossing: into[0] = '1'; return 1;
                case CircleRelation::Apart: break;
            }
            into[0] = '0';
            return 1;
        case RunEnd::ShortInput:
            // numbers_read is 0 to 5 here.
            std::memcpy(into, "short ", 6);
            into[6] = static_cast<char>('0' + outcome.numbers_read);
            return 7;
        case RunEnd::Faulted: break;
    }
    if (outcome.fault == Fault::InvalidOperation) {
        std::memcpy(into, "invalid", 7);
        return 7;
    }
    std::memcpy(into, "overflow", 8);
    return 8;
}

}  // namespace

bool flush_output(BatchOutput& output) {
    if (output.state != WriteOutcome::Written) return false;
    if (output.used != 0) {
        output.state = output.sink.write(output.sink.context, output.bytes, output.used);
        output.used = 0;
    }
    return output.state == WriteOutcome::Written;
}

void put_answer(BatchOutput& output, const RunOutcome& outcome) {
    if (output.capacity - output.used < kLongestAnswerLine && !flush_output(output)) return;
    char* const line = output.bytes + output.used;
    std::size_t length = answer_text(outcome, line);
    if (output.crlf) line[length++] = '\r';
    line[length++] = '\n';
    output.used += length;
}

}  // namespace circles
