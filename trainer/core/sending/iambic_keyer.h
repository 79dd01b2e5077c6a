// The iambic keyer: two paddles in, timed dots and dashes out, stepped on the keying clock.
#pragma once

#include "sending/keying.h"

#include <array>
#include <optional>
#include <vector>

namespace kelvo {

// Mode A stops after the element sounding when a squeeze is let go; mode B sends one
// more element, the opposite one, which it had latched from the squeeze.
enum class IambicMode { A, B };

// The paddles as the learner touches them: Left Ctrl or "[" is left, Right Ctrl or "]"
// is right.
enum class Paddle { Left, Right };

inline constexpr int kLeastKeyerWpm = 5;
inline constexpr int kMostKeyerWpm = 50;

struct IambicSettings {
    IambicMode mode = IambicMode::B;
    int wpm = 20;          // kLeastKeyerWpm .. kMostKeyerWpm; held to that range
    bool reversed = false; // false: left sends dots, right dashes

    bool operator==(const IambicSettings&) const = default;
};

// A mark the keyer sends: known in full when it starts.
struct KeyedMark {
    KeyTime start;
    KeyTime end;
    bool dash;

    bool operator==(const KeyedMark&) const = default;
};

// Each element is a mark (one dot or three) and the space of one dot after it; the
// paddles decide the next element when that space ends:
// - a paddle held sends its element again and again; both held (a squeeze) alternate;
// - a paddle pressed while an element sounds is remembered (dot and dash memory) and
//   sent next, the opposite one first;
// - mode B also latches the opposite paddle when it is held as an element starts, so
//   the element after a squeeze comes even if both are let go meanwhile; mode A only
//   looks whether it is still held when the space ends.
// Calls come in time order, but for a press while the keyer rests, which may come from
// before the time it was run to. An event at the very end of an element's space counts
// before the keyer decides.
class IambicKeyer {
public:
    explicit IambicKeyer(IambicSettings settings = {});

    // A new speed applies from the next element on.
    void SetSettings(IambicSettings settings);
    const IambicSettings& settings() const { return settings_; }

    void Press(Paddle paddle, KeyTime at);
    void Release(Paddle paddle, KeyTime at);
    // Lets the keyer run up to `now`: elements whose space has ended lead to the next.
    void AdvanceTo(KeyTime now);

    // The marks started since the last call, in order.
    std::vector<KeyedMark> TakeMarks();
    // When the keyer next decides on its own (the end of the current element's space);
    // nothing while it rests.
    std::optional<KeyTime> NextDue() const;
    bool Resting() const { return !current_; }
    // The end of the space after the current element, or after the last one at rest: no
    // element may start before it.
    KeyTime FreeFrom() const { return elementEnd_; }

private:
    enum Element { Dot = 0, Dash = 1 };

    Element ElementOf(Paddle paddle) const;
    void RunUntil(KeyTime at, bool inclusive);
    void Start(Element element, KeyTime at);
    void EndElement();

    IambicSettings settings_;
    std::array<bool, 2> held_{};
    std::array<bool, 2> remembered_{};
    std::optional<Element> current_;
    KeyTime elementEnd_{0}; // the end of the current element's space
    KeyTime now_{0};
    std::vector<KeyedMark> marks_;
};

} // namespace kelvo
