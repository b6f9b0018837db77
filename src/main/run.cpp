/*
 * Runs the program apart from the console. The bytes are read through an InputBuffer, and the
 * circles are classified only when six numbers were read without a fault. Both are folded into one
 * RunOutcome by run_outcome. That outcome then gives the text to write (a fixed 64-byte line
 * ending in CR LF) and the exit status. run_source bundles these with the numbers read, and
 * run_input feeds it a block of memory.
 */
#include "circles/run.h"

#include "circles/byte_source.h"
#include "circles/classify.h"
#include "circles/words.h"
#include "main/run_outcome.h"
#include "reader/read_circles.h"
#include "reader/whole_line.h"

namespace circles {

namespace {

void append(RunText& text, std::string_view bytes) {
    for (const char byte : bytes) {
        // Bytes past the buffer's 64 are dropped.
        if (text.size < sizeof text.bytes) text.bytes[text.size++] = byte;
    }
}

// The program's own message for a fault, which names the floating-point
// exception as the platform's handler would.
std::string_view fault_message(Fault fault) {
    // Every fault other than InvalidOperation gets the overflow wording.
    return fault == Fault::InvalidOperation ? "circles: invalid floating-point operation"
                                            : "circles: floating-point overflow";
}

// Reads and classifies, leaving the circles read in `first` and `second`.
RunOutcome run_reading(ByteSource source, Circle& first, Circle& second) {
    InputBuffer input{source};
    const ReadResult read = read_circles(input, first, second);
    Classification classification;
    // Otherwise the classification keeps its defaults, which run_outcome does not use.
    if (reads_circles(read)) classification = classify_circles(first, second);
    return run_outcome(read, classification);
}

}  // namespace

RunOutcome run_circles(ByteSource source) noexcept {
    Circle first, second;
    return run_reading(source, first, second);
}

std::optional<RunOutcome> run_whole_line(const unsigned char* bytes, std::size_t size, std::size_t readable) {
    Circle first, second;
    // Once the reader accepts the line, it holds six numbers with no reading fault.
    if (!read_circles_in_line(bytes, size, readable, first, second)) return std::nullopt;
    return run_outcome(ReadResult{kCircleNumbers, Fault::None}, classify_circles(first, second));
}

RunText run_text(const RunOutcome& outcome) noexcept {
    RunText text;
    switch (outcome.end) {
        case RunEnd::Answer: append(text, term(outcome.relation).word); break;
        case RunEnd::ShortInput: {
            // A single digit: with four numbers read the line is "circles: expected 6 numbers,
            // read 4" and CR LF.
            const char count[] = {static_cast<char>('0' + outcome.numbers_read)};
            append(text, "circles: expected 6 numbers, read ");
            append(text, {count, 1});
            text.to_error = true;
            break;
        }
        case RunEnd::Faulted:
            append(text, fault_message(outcome.fault));
            text.to_error = true;
            break;
    }
    // Answers and error lines alike end in CR LF.
    append(text, "\r\n");
    return text;
}

int exit_status(const RunOutcome& outcome) noexcept {
    switch (outcome.end) {
        case RunEnd::Answer: return 0;
        case RunEnd::ShortInput: return 2;
        case RunEnd::Faulted: break;
    }
    // A Faulted run gives 3 for an invalid operation and 4 for any other fault, Fault::None
    // included.
    switch (outcome.fault) {
        case Fault::InvalidOperation: return 3;
        case Fault::Overflow:
        case Fault::None: break;
    }
    return 4;
}

RunResult run_source(ByteSource source) noexcept {
    Circle circles[2];
    RunResult result;
    result.outcome = run_reading(source, circles[0], circles[1]);
    // These are in read order: x, y and r of the first circle, then of the second.
    const double read[kCircleNumbers] = {circles[0].x, circles[0].y, circles[0].r,
                                         circles[1].x, circles[1].y, circles[1].r};
    // Only the first numbers_read slots are copied.
    for (int i = 0; i < result.outcome.numbers_read; ++i) result.numbers[i] = read[i];
    result.text = run_text(result.outcome);
    result.exit_status = exit_status(result.outcome);
    return result;
}

RunResult run_input(const char* bytes, std::size_t size) noexcept {
    // A chunk of 0 hands out as much as each read asks for.
    MemorySource memory{reinterpret_cast<const unsigned char*>(bytes), size, 0};
    return run_source(memory_byte_source(memory));
}

}  // namespace circles
