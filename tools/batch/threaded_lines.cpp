// The threaded batch: how a block of input lives, from its read to its
// answers on the output. This comment is the one account of it; the
// declarations in threaded_lines.h and ordered_writer.h point here.
//
// Every thread (the caller's among them) owns a Worker: a block of input
// bytes and a block of answers, reused for every job it takes.
//
// 1. Read. A thread takes the input lock, so that one thread reads at a
//    time and the input is read in order. It first moves the carry to the
//    start of its own block: the bytes the previous reader read but did not
//    hand on (the start of a line its block cut). Then it reads until the
//    block is full or the input ends; from an input whose reads may wait (a
//    pipe, a terminal), only until the block holds a whole line, so that
//    nothing already read waits for more input before it is answered.
// 2. Cut. The whole lines, up to and with the block's last LF (everything,
//    once the input has ended), are the job; what follows them is the new
//    carry. The job takes the next ticket, which is its place in the
//    output, and the thread lets go of the input lock.
// 3. Answer. Outside every lock, the thread runs the one-thread line loop
//    over its job's bytes in memory, into its answers block.
// 4. Write. Whenever the answers block is full, and when the job is done,
//    the answers go to the ordered writer, which lets a ticket write only
//    once every ticket before it has finished. Then the thread finishes its
//    ticket, and the next one may write.
// 5. Again: the block is the thread's own once more, and it goes back to 1.
//
// A line longer than a block: the read fills the block without an LF. The
// reading thread answers that line itself, still holding the input lock
// (nothing after it can be cut until its end is found), by reading on
// through its own block with the streaming loop, so memory stays one
// block whatever the line's length. The line takes the next ticket and
// writes in its turn like any job; what the last read brought after the
// line's LF becomes the carry, and the thread goes back to 2.
//
// The end: once the input has ended and no carry is left, or a write has
// failed, a thread asking for a job gets none and returns. Every ticket
// taken is finished, even after a failed write, so that no thread waits
// for ever for its turn. A failed read ends the input too: the line it cut
// short is not answered.

#include "threaded_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "ordered_writer.h"

namespace circles {

namespace {

constexpr unsigned char kLineFeed = '\n';

// Room for the answers to a whole block of lines of six numbers (128 KiB
// of lines of 12 bytes or more, each answered in at most 4), so that a thread
// writes only once its block is done. Were the room to run out mid-block,
// the thread would have to wait there for the blocks before its own: with
// two threads that started together, the second would stand idle for the
// rest of the first one's block every time.
constexpr std::size_t kThreadAnswers = std::size_t{128} * 1024;

// One thread's memory, allocated but not touched: only the pages a block
// of lines fills become resident.
struct Worker {
    std::unique_ptr<unsigned char[]> block;
    std::size_t capacity = 0;
    std::unique_ptr<char[]> answers;
};

// Whole lines at the start of a worker's block, and their place in the
// output.
struct Job {
    std::uint64_t ticket = 0;
    std::size_t size = 0;
};

// The length of the whole lines at the start of `bytes`: up to and with
// the last LF, 0 when there is none.
std::size_t whole_lines_length(const unsigned char* bytes, std::size_t size) {
    for (std::size_t at = size; at > 0; --at) {
        if (bytes[at - 1] == kLineFeed) return at;
    }
    return 0;
}

bool holds_line_feed(const unsigned char* bytes, std::size_t size) {
    return size != 0 && std::memchr(bytes, kLineFeed, size) != nullptr;
}

// The blocks' protocol, told at the top of this file.
class ThreadedLines {
public:
    ThreadedLines(LineInput& input, const LineOutput& output)
        : input_(input), crlf_(output.crlf), writer_(output.sink) {}

    // One thread's loop until the input ends or a write fails: the next
    // block of whole lines, its answers, written in its turn.
    void work(Worker& worker) {
        while (const std::optional<Job> job = next_job(worker)) {
            answer_in_turn(worker, job->ticket, [&worker, size = job->size](LineOutput& output) {
                LineInput lines = lines_in_memory(worker.block.get(), size);
                answer_lines(lines, output);
            });
        }
    }

    WriteOutcome state() { return writer_.state(); }

private:
    std::optional<Job> next_job(Worker& worker);
    std::size_t take_carry(Worker& worker);
    std::size_t fill(Worker& worker, std::size_t size);
    void answer_long_line(Worker& worker, std::size_t size);

    // Runs `answer` on an output of the worker's answers block that writes
    // in the turn of `ticket`, then ends that turn.
    template <class Answer>
    void answer_in_turn(Worker& worker, std::uint64_t ticket, Answer answer) {
        TicketedSink sink{&writer_, ticket};
        LineOutput output{OutputSink{write_in_turn, &sink}, worker.answers.get(), kThreadAnswers};
        output.crlf = crlf_;
        answer(output);
        flush_output(output);
        writer_.finish(ticket);
    }

    LineInput& input_;  // its source, may_wait, ended and failed: under input_mutex_
    const bool crlf_;
    OrderedWriter writer_;
    std::mutex input_mutex_;
    const unsigned char* carry_ = nullptr;
    std::size_t carry_size_ = 0;
    std::uint64_t next_ticket_ = 0;
};

// The next block of whole lines, read into the worker's block; none once
// the input has ended or a write has failed. A line longer than a block is
// answered here, on the way.
std::optional<Job> ThreadedLines::next_job(Worker& worker) {
    const std::lock_guard<std::mutex> lock(input_mutex_);
    for (;;) {
        if ((input_.ended && carry_size_ == 0) || writer_.state() != WriteOutcome::Written) return std::nullopt;
        const std::size_t size = fill(worker, take_carry(worker));
        // At the end of the input the last line needs no LF; after a failed
        // read the line it cut short is not the line that was sent.
        const bool to_the_end = input_.ended && !input_.failed;
        const std::size_t lines = to_the_end ? size : whole_lines_length(worker.block.get(), size);
        if (lines != 0 || input_.ended) {
            carry_ = worker.block.get() + lines;
            carry_size_ = input_.ended ? 0 : size - lines;
            return Job{next_ticket_++, lines};
        }
        answer_long_line(worker, size);
    }
}

// Moves the carry to the start of the worker's block (it may be in that
// very block); returns its length.
std::size_t ThreadedLines::take_carry(Worker& worker) {
    const std::size_t size = carry_size_;
    if (size != 0) std::memmove(worker.block.get(), carry_, size);
    carry_ = nullptr;
    carry_size_ = 0;
    return size;
}

// Reads after the `size` bytes the block holds until it is full or the
// input ends. From an input whose reads may wait, it stops as soon as the
// block holds a whole line, which is then answered while the next read
// waits. Returns the bytes the block holds.
std::size_t ThreadedLines::fill(Worker& worker, std::size_t size) {
    unsigned char* const block = worker.block.get();
    bool answerable = input_.may_wait && holds_line_feed(block, size);
    while (size < worker.capacity && !input_.ended && !answerable) {
        const long got = input_.source.read(input_.source.context, block + size, worker.capacity - size);
        if (got <= 0) {
            input_.ended = true;
            input_.failed = got < 0;
            break;
        }
        answerable = input_.may_wait && holds_line_feed(block + size, static_cast<std::size_t>(got));
        size += static_cast<std::size_t>(got);
    }
    return size;
}

// A full block without an LF: its line is answered by this thread, read on
// through the same block, so memory stays one block whatever its length.
// What follows the line in the block becomes the carry.
void ThreadedLines::answer_long_line(Worker& worker, std::size_t size) {
    LineInput line = lines_from(input_.source, worker.block.get(), worker.capacity, input_.may_wait);
    line.end = size;
    answer_in_turn(worker, next_ticket_++, [&line](LineOutput& output) { answer_next_line(line, output); });
    input_.ended = line.ended;
    input_.failed = line.failed;
    carry_ = worker.block.get() + line.next;
    carry_size_ = line.end - line.next;
}

// The blocks are left uninitialised (as make_unique_for_overwrite would,
// which not every target's library has): only the pages a thread fills
// count as resident.
Worker make_worker(std::size_t block_size) {
    return Worker{std::unique_ptr<unsigned char[]>(new unsigned char[block_size]), block_size,
                  std::unique_ptr<char[]>(new char[kThreadAnswers])};
}

// WebAssembly without its threads extension cannot start a thread: there
// one worker answers every block, with the same bytes.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr int kMostThreads = 1;
#else
constexpr int kMostThreads = std::numeric_limits<int>::max();
#endif

}  // namespace

void answer_lines_on_threads(LineInput& input, LineOutput& output, int jobs, std::size_t block_size) {
    if (!flush_output(output)) return;
    const int count = std::min(jobs, kMostThreads);
    std::vector<Worker> workers;
    workers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) workers.push_back(make_worker(block_size));
    ThreadedLines lines(input, output);
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < workers.size(); ++i) {
        try {
            threads.emplace_back([&lines, &worker = workers[i]] { lines.work(worker); });
        } catch (const std::system_error&) {
            break;  // fewer threads than asked: the same answers, later
        }
    }
    lines.work(workers.front());
    for (std::thread& thread : threads) thread.join();
    output.state = lines.state();
}

}  // namespace circles
