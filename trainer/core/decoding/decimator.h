// Sound brought down to a lower rate before it is decoded.
#pragma once

#include <memory>
#include <span>
#include <vector>

namespace kelvo::decoding {

// The decoder hears nothing above 1200 Hz, and an hour of sound at 48000 Hz holds 700 MB of
// samples; at 8000 Hz, 115 MB. A low-pass (liquid-dsp's Kaiser-windowed decimator, 80 dB
// down) keeps the noise above the new rate from folding onto the tone.
class Decimator {
public:
    // Down by the largest whole factor that keeps the rate at `lowestRate` or above; by 1
    // (a copy) when there is none.
    Decimator(int sampleRate, int lowestRate);
    ~Decimator();
    Decimator(const Decimator&) = delete;
    Decimator& operator=(const Decimator&) = delete;

    int outputRate() const { return outputRate_; }
    // Appends the samples that `in` completes to `out`; the rest waits for the next block.
    void Feed(std::span<const float> in, std::vector<float>& out);

private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
    int factor_ = 1;
    int outputRate_ = 0;
    std::vector<float> waiting_; // fewer than factor_ samples
};

} // namespace kelvo::decoding
