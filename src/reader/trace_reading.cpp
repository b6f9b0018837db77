// read_circles with a record of every number: the same buffer, the same
// scanner and the same conversion, with the scanner's text kept apart from
// its conversion so that the conversion's steps can be kept too.
#include "reader/trace_reading.h"

#include "reader/decimal.h"
#include "reader/read_circles.h"

namespace circles {

namespace {

// Stands between the buffer and the real source to see each number's bytes
// as prepared (CRs dropped, cut at a 0x1A byte): when a number runs past
// the end of a chunk, its bytes in that chunk are handed on just before the
// buffer reads the next one over them.
struct TextWatch {
    ByteSource source;
    TextSink sink;
    const InputBuffer* input = nullptr;
    int number = -1;  // the number being scanned, or -1
    std::size_t start = 0;
    NumberTrace* trace = nullptr;

    void hand_on(std::size_t end) const {
        if (end <= start) return;
        trace->text_size += end - start;
        if (sink.append) sink.append(sink.context, number, input->bytes + start, end - start);
    }
};

long read_watched(void* context, unsigned char* into, std::size_t capacity) {
    TextWatch& watch = *static_cast<TextWatch*>(context);
    if (watch.number >= 0) {
        watch.hand_on(watch.input->end);
        watch.start = 0;
    }
    return watch.source.read(watch.source.context, into, capacity);
}

// Records the conversion of a number's text; returns what scan_real would.
ScanResult record_conversion(const DecimalText& text, NumberTrace& trace) {
    trace.negative = text.negative;
    trace.word = text.special;
    trace.digits = text.digits;
    trace.digit_count = text.digit_count;
    trace.point_pos = text.point_pos;
    trace.exp10 = text.exp10;
    const ConversionSteps steps = decimal_to_binary64_steps(text);
    trace.route = steps.route;
    trace.kept = steps.kept;
    trace.scale = steps.scale;
    trace.power = steps.power;
    trace.extended = steps.extended;
    // Reading can raise only the overflow fault.
    if (steps.result.fault != Fault::None) {
        trace.status = NumberStatus::Overflow;
        return {ScanStatus::Faulted, 0, steps.result.fault};
    }
    trace.status = NumberStatus::Number;
    trace.value = steps.result.value;
    return {ScanStatus::Number, steps.result.value, Fault::None};
}

// One number after its white space, as scan_real reads it, its bytes handed
// on as they are taken.
ScanResult trace_number(InputBuffer& input, TextWatch& watch, int index) {
    NumberTrace& trace = *watch.trace;
    watch.number = index;
    watch.start = input.next;
    const ScannedText scanned = scan_real_text(input);
    watch.hand_on(input.next);
    watch.number = -1;
    switch (scanned.status) {
        case ScanStatus::Number: return record_conversion(scanned.text, trace);
        case ScanStatus::NoNumber:
            trace.status = NumberStatus::NoNumber;
            if (input.next != input.end) trace.stop_byte = input.bytes[input.next];
            break;
        case ScanStatus::EndOfInput:
        case ScanStatus::Faulted: trace.status = NumberStatus::EndOfInput; break;
    }
    return {scanned.status, 0, Fault::None};
}

}  // namespace

ReadingTrace trace_reading(ByteSource source, TextSink sink, ReadResult& read) {
    ReadingTrace reading;
    TextWatch watch{source, sink};
    InputBuffer input{ByteSource{read_watched, &watch}};
    watch.input = &input;
    read = read_numbers(input, [&](int index) {
        watch.trace = &reading.numbers[index];
        reading.attempts = index + 1;
        return trace_number(input, watch, index);
    });
    return reading;
}

}  // namespace circles
