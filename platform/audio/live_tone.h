// A sidetone that follows a key as it is pressed and released, through the sound queue.
#pragma once

#include "audio/sound_queue.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace kelvo::audio {

// Joins the queue as a run of its own that gives way while the key is up: it renders only
// a short lead ahead, rises and falls over a tone's edge at each key edge, and renders
// nothing at all while nobody keys. Edges come with their times on the keying clock; the
// first edge after a pause anchors that clock to the timeline, so edges known ahead (an
// iambic keyer's) sound at their exact sample and elements keep their length. A mark whose
// release is known when it starts sounds exactly as the main window's element of that
// length, its edges inside it; a mark held by hand falls after its release.
class LiveTone : public SoundJob {
public:
    using Time = std::chrono::microseconds;

    // `leadSamples`: how far ahead of what plays it renders (about a device period).
    LiveTone(int freq, int sampleRate, std::int64_t leadSamples);
    ~LiveTone() override;

    // The key goes down or up at `at`; edges come in time order. Call the queue's
    // service() after it, so a tone starts at once.
    void key(bool down, Time at);
    // Lets go at once: the tone falls from where it is, later edges are dropped.
    void release();
    // True while a tone sounds or an edge waits to be rendered.
    bool active() const { return level_ > 0 || on_ || !edges_.empty(); }

    // Told once the queue is done with the tone.
    std::function<void(JobEnd)> onEnded;
    // Told when the tone goes away, also with a queue that goes away without telling.
    std::function<void()> onGone;
    // Where the latest tone began on the timeline, or -1: for measuring.
    std::int64_t lastRise() const { return lastRise_; }

    // A keyer that times its own elements on the sample clock: before each piece is
    // rendered it is asked to key (with key()) every edge up to the piece's end, so its
    // rhythm holds whenever the window's timer fires. It answers until when its clock
    // must stay as it is (the end of the space after its latest element), or nothing.
    using Pacer = std::function<std::optional<Time>(Time until)>;
    void setPacer(Pacer pacer) { pacer_ = std::move(pacer); }

    std::optional<std::int64_t> lead() const override { return lead_; }
    bool urgent() const override;
    bool step(SoundQueue& queue) override;
    void ended(JobEnd how) override;

private:
    struct Edge {
        bool down;
        Time at;
    };
    std::int64_t positionOf(Time at) const;
    Time timeOf(std::int64_t position) const;
    // The keyer keys up to the end of what is about to be rendered.
    void pace(std::int64_t until);
    // A mark whose release is already known starts at `at`: it is rendered whole.
    void shapeMark(std::int64_t at);
    // Renders `count` samples that begin at `start` on the timeline.
    std::vector<Sample> renderFrom(std::int64_t start, std::int64_t count);
    void render(SoundQueue& queue, std::int64_t count);
    // Edges whose time has come by `at` take effect.
    void takeDueEdges(std::int64_t at);
    // The tone as it stood `count` samples back.
    void rewind(std::int64_t count);
    // An edge heard after the tone was rendered past it: what the device has not taken,
    // from `position` on, is rendered again, so the edge sounds where it was made or as
    // soon after as can be. With `anchor`, the keying clock starts there.
    void replaceFrom(SoundQueue& queue, std::int64_t position, bool anchor);

    int freq_;
    int rate_;
    std::int64_t lead_;
    std::int64_t ramp_;
    std::deque<Edge> edges_;
    bool on_ = false;        // the key is down
    std::int64_t level_ = 0; // where on its edge the tone is: 0 silent, ramp_ full
    std::int64_t phase_ = 0; // samples of sine rendered, so pieces join without a seam
    bool anchored_ = false;
    Time anchorTime_{};
    std::int64_t anchorSample_ = 0;
    std::int64_t lastRise_ = -1;
    Pacer pacer_;
    std::int64_t holdUntil_ = 0; // the keyer's clock stays anchored until this plays
    // The mark known in full that sounds or sounded last, as the timeline renders a tone.
    std::int64_t shapedStart_ = 0;
    std::vector<Sample> shaped_;
    std::int64_t renderedEnd_ = 0; // the end of what the tone rendered, on the timeline
    std::int64_t soundEnd_ = 0;    // and of the last sample not silent
    // The level after each of the latest samples rendered, so a take-back resumes from
    // the level the tone had there.
    std::vector<std::int16_t> levels_;
};

} // namespace kelvo::audio
