#include "ordered_writer.h"

namespace circles {

void OrderedWriter::wait_for_turn(std::unique_lock<std::mutex>& lock, std::uint64_t ticket) {
    turn_changed_.wait(lock, [this, ticket] { return turn_ == ticket; });
}

WriteOutcome OrderedWriter::write(std::uint64_t ticket, const char* bytes, std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_for_turn(lock, ticket);
    if (state_ != WriteOutcome::Written) return state_;
    // Only the ticket whose turn it is writes, so the sink needs no lock;
    // letting go of it keeps the other threads from waiting on a slow reader.
    lock.unlock();
    const WriteOutcome outcome = sink_.write(sink_.context, bytes, count);
    lock.lock();
    if (outcome != WriteOutcome::Written) state_ = outcome;
    return state_;
}

void OrderedWriter::finish(std::uint64_t ticket) {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_for_turn(lock, ticket);
    ++turn_;
    lock.unlock();
    turn_changed_.notify_all();
}

WriteOutcome OrderedWriter::state() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

WriteOutcome write_in_turn(void* context, const char* bytes, std::size_t count) {
    const TicketedSink& sink = *static_cast<const TicketedSink*>(context);
    return sink.writer->write(sink.ticket, bytes, count);
}

}  // namespace circles
