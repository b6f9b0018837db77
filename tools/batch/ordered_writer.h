// The batch's output when blocks of lines are answered on several threads:
// a block's answers go out in the turn of its ticket (the protocol is told
// at the top of threaded_lines.cpp).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "circles/output_sink.h"

namespace circles {

class OrderedWriter {
public:
    explicit OrderedWriter(OutputSink sink) : sink_(sink) {}

    // Waits until the blocks before `ticket` are done, then writes; once any
    // write has failed nothing more is written and that failure is returned.
    WriteOutcome write(std::uint64_t ticket, const char* bytes, std::size_t count);

    // Waits until the blocks before `ticket` are done, then lets the next
    // block write. Every ticket taken must be finished, even after a failure,
    // or the blocks after it wait for ever.
    void finish(std::uint64_t ticket);

    // Written until the first failed write, then that failure.
    WriteOutcome state();

private:
    void wait_for_turn(std::unique_lock<std::mutex>& lock, std::uint64_t ticket);

    OutputSink sink_;
    std::mutex mutex_;
    std::condition_variable turn_changed_;
    std::uint64_t turn_ = 0;  // the ticket that may write now
    WriteOutcome state_ = WriteOutcome::Written;
};

// A LineOutput's sink for one block: its writes go through the writer,
// each in its turn.
struct TicketedSink {
    OrderedWriter* writer = nullptr;
    std::uint64_t ticket = 0;
};

WriteOutcome write_in_turn(void* context, const char* bytes, std::size_t count);

}  // namespace circles
