// The iambic keyer: paddle sequences against the marks they must make, in modes A and B.
#include "sending/iambic_keyer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace kelvo;

namespace {

constexpr KeyTime kDot{60'000}; // 20 wpm

KeyTime Dots(double dots) {
    return KeyTime{std::llround(dots * static_cast<double>(kDot.count()))};
}

// A paddle event: "L+" presses the left paddle, "R-" lets the right go, at a time in dots.
struct PaddleEvent {
    const char* what;
    double at;
};

// The marks as "." or "-" with their start in dots: ".0 -2 .6".
std::string Describe(const std::vector<KeyedMark>& marks) {
    std::ostringstream out;
    for (const KeyedMark& m : marks) {
        if (out.tellp() > 0)
            out << ' ';
        out << (m.dash ? '-' : '.')
            << static_cast<double>(m.start.count()) / static_cast<double>(kDot.count());
        EXPECT_EQ(m.end - m.start, m.dash ? 3 * kDot : kDot);
    }
    return out.str();
}

// Plays the events; with `stepped`, the clock is also moved to every time the keyer
// asks for in between, as the window's timer does.
std::string Play(IambicSettings settings, std::initializer_list<PaddleEvent> events, bool stepped) {
    IambicKeyer keyer(settings);
    std::vector<KeyedMark> marks;
    auto take = [&] {
        for (const KeyedMark& m : keyer.TakeMarks())
            marks.push_back(m);
    };
    for (const PaddleEvent& e : events) {
        while (stepped && keyer.NextDue() && *keyer.NextDue() < Dots(e.at)) {
            keyer.AdvanceTo(*keyer.NextDue());
            take();
        }
        const Paddle paddle = e.what[0] == 'L' ? Paddle::Left : Paddle::Right;
        e.what[1] == '+' ? keyer.Press(paddle, Dots(e.at)) : keyer.Release(paddle, Dots(e.at));
        take();
    }
    keyer.AdvanceTo(Dots(100));
    take();
    EXPECT_TRUE(keyer.Resting());
    EXPECT_FALSE(keyer.NextDue());
    return Describe(marks);
}

struct Row {
    const char* name;
    std::initializer_list<PaddleEvent> events;
    const char* modeA;
    const char* modeB;
};

} // namespace

TEST(IambicKeyer, PaddleSequencesMakeTheirMarksInModesAAndB) {
    const Row rows[] = {
        {"a tap sends one dot", {{"L+", 0}, {"L-", 0.5}}, ".0", ".0"},
        {"a paddle held repeats", {{"L+", 0}, {"L-", 5}}, ".0 .2 .4", ".0 .2 .4"},
        {"let go as a space ends: no more", {{"L+", 0}, {"L-", 2}}, ".0", ".0"},
        {"dashes held", {{"R+", 0}, {"R-", 7}}, "-0 -4", "-0 -4"},
        {"squeeze alternates; B adds one after letting go",
         {{"L+", 0}, {"R+", 0.5}, {"L-", 9}, {"R-", 9}},
         ".0 -2 .6 -8",
         ".0 -2 .6 -8 .12"},
        {"squeeze let go in the dash: A, or R in mode B",
         {{"L+", 0}, {"R+", 0.5}, {"L-", 3}, {"R-", 3}},
         ".0 -2",
         ".0 -2 .6"},
        {"squeeze dash first let go in the dot: N, or K in mode B",
         {{"R+", 0}, {"L+", 1}, {"R-", 4.5}, {"L-", 4.5}},
         "-0 .4",
         "-0 .4 -6"},
        {"dot memory: a dot tapped in a dash comes after it",
         {{"R+", 0}, {"R-", 1}, {"L+", 2}, {"L-", 2.5}},
         "-0 .4",
         "-0 .4"},
        {"dash memory", {{"L+", 0}, {"L-", 0.3}, {"R+", 0.5}, {"R-", 0.8}}, ".0 -2", ".0 -2"},
        {"a dot tapped in a held dash is remembered though the dash is let go",
         {{"R+", 0}, {"L+", 1}, {"L-", 1.5}, {"R-", 2}},
         "-0 .4",
         "-0 .4"},
        {"a paddle pressed in the space",
         {{"L+", 0}, {"L-", 0.5}, {"R+", 1.5}, {"R-", 1.8}},
         ".0 -2",
         ".0 -2"},
        {"a dot tapped again in its own space",
         {{"L+", 0}, {"L-", 0.5}, {"L+", 1.2}, {"L-", 1.4}},
         ".0 .2",
         ".0 .2"},
        {"from rest a press starts at once",
         {{"L+", 0}, {"L-", 0.5}, {"L+", 3}, {"L-", 3.5}},
         ".0 .3",
         ".0 .3"},
        {"both at once from rest: the first named first",
         {{"L+", 0}, {"R+", 0}, {"L-", 0.5}, {"R-", 0.5}},
         ".0 -2",
         ".0 -2"},
    };
    for (const Row& row : rows)
        for (bool stepped : {false, true}) {
            EXPECT_EQ(Play({IambicMode::A, 20, false}, row.events, stepped), row.modeA)
                << "mode A: " << row.name << (stepped ? ", stepped" : "");
            EXPECT_EQ(Play({IambicMode::B, 20, false}, row.events, stepped), row.modeB)
                << "mode B: " << row.name << (stepped ? ", stepped" : "");
        }
}

TEST(IambicKeyer, ReversedPaddlesSwapDotsAndDashes) {
    EXPECT_EQ(Play({IambicMode::B, 20, true}, {{"L+", 0}, {"L-", 0.5}}, false), "-0");
    EXPECT_EQ(
        Play({IambicMode::B, 20, true}, {{"R+", 0}, {"R-", 0.5}, {"L+", 1}, {"L-", 1.5}}, false),
        ".0 -2");
}

TEST(IambicKeyer, SpeedIsHeldTo5To50WpmAndAChangeTakesTheNextElement) {
    EXPECT_EQ(IambicKeyer({IambicMode::B, 3, false}).settings().wpm, kLeastKeyerWpm);
    EXPECT_EQ(IambicKeyer({IambicMode::B, 60, false}).settings().wpm, kMostKeyerWpm);

    IambicKeyer keyer({IambicMode::B, 20, false});
    keyer.Press(Paddle::Left, KeyTime{0});
    EXPECT_EQ(keyer.NextDue(), KeyTime{120'000}) << "a dot and its space";
    keyer.SetSettings({IambicMode::B, 30, false}); // 40 ms dots from the next one
    keyer.AdvanceTo(KeyTime{200'000});
    keyer.Release(Paddle::Left, KeyTime{210'000});
    keyer.AdvanceTo(KeyTime{1'000'000});
    const std::vector<KeyedMark> marks = keyer.TakeMarks();
    const std::vector<KeyedMark> expected{{KeyTime{0}, KeyTime{60'000}, false},
                                          {KeyTime{120'000}, KeyTime{160'000}, false},
                                          {KeyTime{200'000}, KeyTime{240'000}, false}};
    EXPECT_EQ(marks, expected);
    EXPECT_TRUE(keyer.TakeMarks().empty()) << "taken once";
}

// The sidetone runs the keyer ahead of the clock, as far as it renders; a press heard
// later, from before that time, starts the element where it was pressed, or where the
// last space ends if that is later, never a lead late.
TEST(IambicKeyer, APressWhileRestingCountsFromItsOwnTimeThoughTheKeyerRanAhead) {
    struct Case {
        double pressedAt; // in dots
        double startsAt;
    };
    for (const Case c : {Case{2.5, 2.5}, Case{1.5, 2.0}, Case{4.0, 4.0}}) {
        IambicKeyer keyer({IambicMode::B, 20, false});
        keyer.Press(Paddle::Left, Dots(0));
        keyer.Release(Paddle::Left, Dots(0.5));
        keyer.AdvanceTo(Dots(4.2)); // run ahead: the dot and its space ended at 2 dots
        ASSERT_TRUE(keyer.Resting());
        EXPECT_EQ(keyer.FreeFrom(), Dots(2));
        keyer.TakeMarks();
        keyer.Press(Paddle::Right, Dots(c.pressedAt));
        const auto marks = keyer.TakeMarks();
        ASSERT_EQ(marks.size(), 1u) << c.pressedAt;
        EXPECT_EQ(marks[0].start, Dots(c.startsAt)) << c.pressedAt;
        EXPECT_TRUE(marks[0].dash);
    }
}

// "Reverse paddles" changed while a paddle is held: its release still lets it go, so the
// keyer stops rather than sending the other element for ever.
TEST(IambicKeyer, PaddlesSwappedWhileOneIsHeldStillLetGo) {
    IambicKeyer keyer({IambicMode::A, 20, false});
    keyer.Press(Paddle::Left, Dots(0));
    keyer.SetSettings({IambicMode::A, 20, true});
    keyer.Release(Paddle::Left, Dots(2.5));
    keyer.AdvanceTo(Dots(20));
    EXPECT_TRUE(keyer.Resting());
    EXPECT_EQ(Describe(keyer.TakeMarks()), ".0 -2");
}
