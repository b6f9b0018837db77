#include "circles/run.h"

#include "circles/classify.h"
#include "main/run_outcome.h"
#include "reader/memory_source.h"
#include "reader/read_circles.h"

namespace circles {

namespace {

void append(RunText& text, const char* bytes) {
    while (*bytes && text.size < sizeof text.bytes) text.bytes[text.size++] = *bytes++;
}

const char* answer_line(CircleRelation relation) {
    switch (relation) {
        case CircleRelation::FirstEnclosesSecond: return "2\r\n";
        case CircleRelation::SecondEnclosesFirst: return "-2\r\n";
        case CircleRelation::Crossing: return "1\r\n";
        case CircleRelation::Apart: break;
    }
    return "0\r\n";
}

const char* fault_line(Fault fault) {
    switch (fault) {
        case Fault::InvalidOperation: return "circles: invalid floating-point operation\r\n";
        case Fault::Overflow:
        case Fault::None: break;
    }
    return "circles: floating-point overflow\r\n";
}

}  // namespace

RunOutcome run_circles(ByteSource source) noexcept {
    InputBuffer input{source};
    Circle first, second;
    const ReadResult read = read_circles(input, first, second);
    Classification classification;
    if (reads_circles(read)) classification = classify_circles(first, second);
    return run_outcome(read, classification);
}

RunText run_text(const RunOutcome& outcome) noexcept {
    RunText text;
    switch (outcome.end) {
        case RunEnd::Answer: append(text, answer_line(outcome.relation)); break;
        case RunEnd::ShortInput: {
            const char count[] = {static_cast<char>('0' + outcome.numbers_read), '\0'};
            append(text, "circles: expected 6 numbers, read ");
            append(text, count);
            append(text, "\r\n");
            text.to_error = true;
            break;
        }
        case RunEnd::Faulted:
            append(text, fault_line(outcome.fault));
            text.to_error = true;
            break;
    }
    return text;
}

int exit_status(const RunOutcome& outcome) noexcept {
    switch (outcome.end) {
        case RunEnd::Answer: return 0;
        case RunEnd::ShortInput: return 2;
        case RunEnd::Faulted: break;
    }
    switch (outcome.fault) {
        case Fault::InvalidOperation: return 3;
        case Fault::Overflow:
        case Fault::None: break;
    }
    return 4;
}

RunResult run_input(const char* bytes, std::size_t size) noexcept {
    MemorySource memory{reinterpret_cast<const unsigned char*>(bytes), size, 0};
    RunResult result;
    result.outcome = run_circles(memory_byte_source(memory));
    result.text = run_text(result.outcome);
    result.exit_status = exit_status(result.outcome);
    return result;
}

}  // namespace circles
