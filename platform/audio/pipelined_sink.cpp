// A sink that hands the samples to another sink on a thread of its own.
#include "audio/pipelined_sink.h"

namespace kelvo::audio {

// Moves samples from the writing thread to a worker that plays them into the next sink. write()
// gathers them without the lock, queue() hands a block over under the mutex, and pass() gives used
// blocks back as spares. Call finish() last: the destructor drops what is gathered or queued.
PipelinedSink::PipelinedSink(AudioSink& next, std::size_t queuedBlocks)
    : next_(next), capacity_(queuedBlocks), thread_([this] { pass(); }) {}

PipelinedSink::~PipelinedSink() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void PipelinedSink::rethrowFailure() {
    if (failure_)
        std::rethrow_exception(failure_);
}

void PipelinedSink::write(std::span<const Sample> samples) {
    gathered_.insert(gathered_.end(), samples.begin(), samples.end());
    if (gathered_.size() >= kBlock)
        queue();
}

void PipelinedSink::queue() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < capacity_ || failure_; });
    // The worker ends at its first failure, so each later call throws that same error rather than
    // queue a block nobody would take.
    rethrowFailure();
    queue_.push_back(std::move(gathered_));
    gathered_.clear();
    if (!spare_.empty()) {
        gathered_ = std::move(spare_.back());
        spare_.pop_back();
        // Clearing drops the old samples but keeps the capacity.
        gathered_.clear();
    }
    lock.unlock();
    changed_.notify_all();
}

void PipelinedSink::finish() {
    if (!gathered_.empty())
        queue();
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last block may still be playing, which busy_ tells.
    changed_.wait(lock, [this] { return (queue_.empty() && !busy_) || failure_; });
    rethrowFailure();
}

void PipelinedSink::pass() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (stopping_)
            return;
        std::vector<Sample> block = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Playing unlocked lets the writer queue further blocks meanwhile.
        lock.unlock();
        std::exception_ptr failure;
        try {
            next_.play(block);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        busy_ = false;
        spare_.push_back(std::move(block));
        if (failure) {
            failure_ = failure;
            queue_.clear();
        }
        changed_.notify_all();
        if (failure)
            return;
    }
}

} // namespace kelvo::audio
