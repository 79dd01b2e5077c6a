// A sink that hands the samples to another sink on a thread of its own.
#pragma once

#include "audio/audio_sink.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::audio {

// Rendering and encoding then run on two cores at once. The queue holds a few blocks
// only, so memory stays flat however long the sound.
class PipelinedSink : public AudioSink {
public:
    explicit PipelinedSink(AudioSink& next, std::size_t queuedBlocks = 16);
    // Stops the other thread; samples not yet passed on are dropped.
    ~PipelinedSink() override;
    PipelinedSink(const PipelinedSink&) = delete;
    PipelinedSink& operator=(const PipelinedSink&) = delete;

    int sampleRate() const override { return next_.sampleRate(); }
    void fadeOut() override {} // nothing sounds here
    // Returns when the next sink has had every sample; throws its error if it failed.
    void finish();

protected:
    // Gathers the samples into blocks and queues them; waits only while the queue is
    // full. Throws the error the next sink raised meanwhile.
    void write(std::span<const Sample> samples) override;
    std::size_t pending() override { return 0; }

private:
    void pass();
    void rethrowFailure();
    void queue(); // the gathered block

    // Signs come in pieces of a few hundred samples: passed one by one, the two threads
    // would spend their time waking each other.
    static constexpr std::size_t kBlock = 32768;

    AudioSink& next_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<Sample>> queue_;
    std::vector<std::vector<Sample>> spare_; // blocks to reuse, so nothing is allocated per block
    std::vector<Sample> gathered_;
    std::exception_ptr failure_;
    bool busy_ = false; // the other thread holds a block
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace kelvo::audio
