#include <cstring>
#include <optional>

#include "circles/lines.h"
#include "circles/run.h"
#include "lines/whole_lines.h"
#include "main/run_outcome.h"

namespace circles {

namespace {

constexpr unsigned char kLineFeed = '\n';

// The loop's state across lines.
struct LineLoop {
    LineInput* input;
    LineHandler handler;
    bool stopped = false;  // the handler stopped the loop before a read
};

// One line as the input of one run.
struct Line {
    LineLoop* loop;
    bool ended = false;  // its LF (or the end of the input) has been taken
};

// Reads the next block; false when there is none. A handler that stops the
// loop before a read that may wait ends the input too.
bool refill(LineLoop& loop) {
    LineInput& input = *loop.input;
    if (input.ended) return false;
    if (input.may_wait && loop.handler.before_wait != nullptr && !loop.handler.before_wait(loop.handler.context)) {
        input.ended = true;
        loop.stopped = true;
        return false;
    }
    const long got = input.source.read(input.source.context, input.block, input.capacity);
    input.bytes = input.block;
    input.next = 0;
    input.end = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (got <= 0) {
        input.ended = true;
        input.failed = got < 0;
        return false;
    }
    return true;
}

// Passes over at most `limit` of the block's bytes that belong to the
// line, and over its LF if that comes first (the line has then ended);
// returns how many line bytes were passed, the LF not counted.
std::size_t pass_line_bytes(Line& line, std::size_t limit) {
    LineInput& input = *line.loop->input;
    const unsigned char* const start = input.bytes + input.next;
    const std::size_t available = input.end - input.next;
    const std::size_t count = available < limit ? available : limit;
    const void* const line_feed = std::memchr(start, kLineFeed, count);
    if (line_feed == nullptr) {
        input.next += count;
        return count;
    }
    const auto length = static_cast<std::size_t>(static_cast<const unsigned char*>(line_feed) - start);
    input.next += length + 1;
    line.ended = true;
    return length;
}

// The ByteSource of a line: the bytes up to its LF, then the end.
long read_line(void* context, unsigned char* into, std::size_t capacity) {
    Line& line = *static_cast<Line*>(context);
    LineInput& input = *line.loop->input;
    if (line.ended) return 0;
    if (input.next == input.end && !refill(*line.loop)) {
        line.ended = true;
        return 0;
    }
    const unsigned char* const start = input.bytes + input.next;
    const std::size_t count = pass_line_bytes(line, capacity);
    std::memcpy(into, start, count);
    return static_cast<long>(count);
}

// The run stops reading after the sixth number or at 0x1A; the rest of its
// line is passed over.
void skip_rest_of_line(Line& line) {
    LineInput& input = *line.loop->input;
    while (!line.ended) {
        if (input.next == input.end && !refill(*line.loop)) return;
        pass_line_bytes(line, input.end - input.next);
    }
}

bool put_answer_line(void* context, const RunOutcome& outcome) {
    LineOutput& output = *static_cast<LineOutput*>(context);
    put_answer(output, outcome);
    return output.state == WriteOutcome::Written;
}

bool flush_before_wait(void* context) { return flush_output(*static_cast<LineOutput*>(context)); }

LineHandler answering(LineOutput& output) { return LineHandler{put_answer_line, flush_before_wait, &output}; }

// The next line when the bytes at hand hold all of it (its LF, or the end
// of an input that reads no more), run straight from them where the
// whole-line reader takes it; nothing when it does not, and nothing is
// then taken from the input.
std::optional<RunOutcome> run_line_in_place(LineInput& input) {
    const unsigned char* const start = input.bytes + input.next;
    const std::size_t available = input.end - input.next;
    const void* const line_feed = std::memchr(start, kLineFeed, available);
    if (line_feed == nullptr && !input.ended) return std::nullopt;
    const std::size_t size =
        line_feed ? static_cast<std::size_t>(static_cast<const unsigned char*>(line_feed) - start) : available;
    std::optional<RunOutcome> outcome = run_whole_line(start, size, available);
    if (outcome) input.next += size + (line_feed ? 1 : 0);
    return outcome;
}

// Runs the loop's next line and hands its outcome to the handler; false at
// the end of the input, after a failed read, or once the handler stopped
// the loop.
bool run_next_line(LineLoop& loop) {
    LineInput& input = *loop.input;
    if (input.next == input.end && !refill(loop)) return false;
    if (const std::optional<RunOutcome> outcome = run_line_in_place(input)) {
        return loop.handler.take(loop.handler.context, *outcome);
    }
    Line line{&loop};
    const RunOutcome outcome = run_circles(ByteSource{read_line, &line});
    // A line cut short by a failed read is not the line that was sent.
    if (input.failed || loop.stopped) return false;
    if (!loop.handler.take(loop.handler.context, outcome)) return false;
    skip_rest_of_line(line);
    return true;
}

}  // namespace

void run_lines(LineInput& input, LineHandler handler) noexcept {
    LineLoop loop{&input, handler};
    while (run_next_line(loop)) {
    }
}

bool answer_next_line(LineInput& input, LineOutput& output) noexcept {
    if (output.state != WriteOutcome::Written) return false;
    LineLoop loop{&input, answering(output)};
    return run_next_line(loop);
}

// The lines a block holds whole go through the block's fast loop; the
// line it stops at, and the first line of each block read, through the
// line-by-line loop, which gives the same bytes.
void answer_lines(LineInput& input, LineOutput& output) noexcept {
    if (output.state != WriteOutcome::Written) return;
    LineLoop loop{&input, answering(output)};
    do {
        answer_whole_lines(input, output);
        if (output.state != WriteOutcome::Written) return;
    } while (run_next_line(loop));
}

}  // namespace circles
