// A keying session as the sending window drives it: straight key, paddles, timer, finish.
#include "sending/keying_session.h"
#include "sending/paddle_keys.h"
#include "sending/sending_result.h"

#include "sending_fixture.h"
#include "utf8.h"

#include <gtest/gtest.h>

using namespace kelvo;
using kelvo::test::Utf8;

namespace {

constexpr KeyTime kDot15{80'000}; // 15 wpm

// What the window does after every call: the timer fires at each due time before `until`.
void RunTimerUntil(KeyingSession& session, KeyTime until) {
    while (const auto due = session.NextDue()) {
        if (*due > until)
            break;
        session.AdvanceTo(*due);
    }
    session.AdvanceTo(until);
}

} // namespace

TEST(KeyingSession, TheSpaceBarKeyingParisAt15WpmIsHeardAndDecodedLive) {
    KeyingSession session({SendingKey::Straight, 15, false, Layout::Lat});
    const Keying paris =
        KeyingOf(test::KeyText(U"PARIS", Layout::Lat, test::Sender{kDot15}), KeyTime{1'000'000});
    for (const KeyEdge& edge : paris) {
        RunTimerUntil(session, edge.at);
        edge.down ? session.StraightDown(StraightInput::Keyboard, edge.at)
                  : session.StraightUp(StraightInput::Keyboard, edge.at);
        // The tone follows the key at once, and is the only thing that may sound.
        EXPECT_EQ(session.TakeToneEdges(), std::vector<KeyEdge>{edge});
        EXPECT_EQ(session.Sounding(edge.at), edge.down);
    }
    EXPECT_EQ(Utf8(session.Text()), "PARI");
    RunTimerUntil(session, paris.back().at + 3 * kDot15);
    EXPECT_EQ(Utf8(session.Text()), "PARIS") << "shown once the gap after S has passed";
    session.Finish(paris.back().at + KeyTime{5'000'000});
    EXPECT_EQ(session.keying(), paris);
    EXPECT_EQ(Utf8(session.Text()), "PARIS ");
    // The pause before Check is no part of the text: nothing extra is scored or saved.
    const SendingResult result = ResultOf(session, U"PARIS");
    EXPECT_EQ(Utf8(result.shown), "PARIS");
    ASSERT_TRUE(result.check);
    EXPECT_EQ(result.check->accuracy(), 1.0);
}

TEST(KeyingSession, TheStraightKeyIsDownWhileEitherInputHoldsIt) {
    KeyingSession session({});
    session.StraightDown(StraightInput::Keyboard, KeyTime{0});
    session.StraightDown(StraightInput::Keyboard, KeyTime{30'000}); // auto-repeat
    session.StraightDown(StraightInput::Mouse, KeyTime{40'000});
    session.StraightUp(StraightInput::Keyboard, KeyTime{60'000});
    session.StraightUp(StraightInput::Mouse, KeyTime{90'000});
    session.StraightUp(StraightInput::Mouse, KeyTime{95'000}); // not held: nothing
    session.PaddleDown(Paddle::Left, KeyTime{100'000});        // no paddles on a straight key
    EXPECT_EQ(session.TakeToneEdges(),
              (std::vector<KeyEdge>{{true, KeyTime{0}}, {false, KeyTime{90'000}}}));

    // The window loses the keyboard while the key is held: released there, no stuck tone.
    session.StraightDown(StraightInput::Mouse, KeyTime{200'000});
    session.ReleaseAll(KeyTime{250'000});
    EXPECT_EQ(session.TakeToneEdges(),
              (std::vector<KeyEdge>{{true, KeyTime{200'000}}, {false, KeyTime{250'000}}}));
    EXPECT_FALSE(session.Sounding(KeyTime{260'000}));
}

TEST(KeyingSession, PaddlesSendTimedElementsWhoseEndIsKnownAtTheirStart) {
    KeyingSession session({SendingKey::IambicB, 20, false, Layout::Lat});
    const KeyTime dot{60'000};
    // "C" by a squeeze, dash first, let go in the second dash: mode B adds the last dot.
    session.PaddleDown(Paddle::Right, KeyTime{0});
    session.PaddleDown(Paddle::Left, KeyTime{10'000});
    session.PaddleDown(Paddle::Left, KeyTime{20'000}); // auto-repeat: nothing
    EXPECT_EQ(session.TakeToneEdges(), (std::vector<KeyEdge>{{true, KeyTime{0}}, {false, 3 * dot}}))
        << "the first dash, whole, at once";
    EXPECT_EQ(session.NextDue(), 4 * dot);
    RunTimerUntil(session, 9 * dot);
    session.PaddleUp(Paddle::Right, 9 * dot);
    session.PaddleUp(Paddle::Left, 9 * dot);
    RunTimerUntil(session, KeyTime{3'000'000});
    EXPECT_EQ(session.TakeToneEdges(), (std::vector<KeyEdge>{{true, 4 * dot},
                                                             {false, 5 * dot},
                                                             {true, 6 * dot},
                                                             {false, 9 * dot},
                                                             {true, 10 * dot},
                                                             {false, 11 * dot}}));
    EXPECT_TRUE(session.Sounding(10 * dot));
    EXPECT_FALSE(session.Sounding(12 * dot));
    EXPECT_EQ(Utf8(session.Text()), "C ");
    EXPECT_FALSE(session.NextDue());

    // A new speed takes the next element; a change of key lets go of the paddles.
    session.PaddleDown(Paddle::Left, KeyTime{4'000'000});
    session.SetOptions({SendingKey::IambicB, 30, false, Layout::Rus}, KeyTime{4'010'000});
    RunTimerUntil(session, KeyTime{4'190'000});
    session.SetOptions({SendingKey::Straight, 30, false, Layout::Rus}, KeyTime{4'190'000});
    EXPECT_EQ(session.options().layout, Layout::Lat) << "the layout stays";
    RunTimerUntil(session, KeyTime{6'000'000});
    EXPECT_EQ(session.TakeToneEdges(), (std::vector<KeyEdge>{{true, KeyTime{4'000'000}},
                                                             {false, KeyTime{4'060'000}},
                                                             {true, KeyTime{4'120'000}},
                                                             {false, KeyTime{4'160'000}}}));
}

TEST(KeyingSession, AfterFinishNothingMoreIsKeyed) {
    KeyingSession session({SendingKey::IambicB, 20, false, Layout::Lat});
    session.PaddleDown(Paddle::Left, KeyTime{0});
    session.Finish(KeyTime{30'000}); // in the first dot, the paddle still held
    RunTimerUntil(session, KeyTime{1'000'000});
    session.PaddleDown(Paddle::Right, KeyTime{1'000'000});
    EXPECT_EQ(session.TakeToneEdges(),
              (std::vector<KeyEdge>{{true, KeyTime{0}}, {false, KeyTime{60'000}}}));
    EXPECT_FALSE(session.NextDue());
    EXPECT_EQ(Utf8(session.Text()), "E");
}

TEST(SendingResult, CheckingAKeyingScoresItTimesItAndMakesItsHistoryLine) {
    const KeyingOptions options{SendingKey::Straight, 20, false, Layout::Lat};
    KeyingSession session(options);
    const KeyTime dot{60'000};
    // "PARIS CQ" at 20 wpm with its character gaps run together to 1.6 dots.
    auto elements = test::KeyText(U"PARIS CQ", Layout::Lat, test::Sender{dot});
    for (KeyedElement& e : elements)
        if (e.kind == ElementKind::CharacterGap)
            e.length = 16 * dot / 10;
    const Keying keying = KeyingOf(elements, KeyTime{7'000'000});
    for (const KeyEdge& edge : keying) {
        RunTimerUntil(session, edge.at);
        edge.down ? session.StraightDown(StraightInput::Mouse, edge.at)
                  : session.StraightUp(StraightInput::Mouse, edge.at);
    }
    session.Finish(keying.back().at + KeyTime{2'000'000});

    const SendingResult result = ResultOf(session, U"PARIS CQ");
    EXPECT_NE(result.shown.find(U"*["), std::u32string::npos) << "characters ran together";
    ASSERT_TRUE(result.check);
    EXPECT_LT(result.check->accuracy(), 0.5);
    EXPECT_EQ(result.advice, "Your character gaps are 1.6 dots; aim for 3.");
    EXPECT_EQ(result.figures.dot, dot);
    EXPECT_EQ(result.keyed, KeyingOf(elements)) << "the learner's strip from 0";
    EXPECT_EQ(result.ideal, KeyingOf(IdealElements(U"PARIS CQ", Layout::Lat, dot)));

    const SendingRecord text =
        RecordOf(result, "2026-12-16T01:30:00Z", SendingMode::Text,
                 PracticeSelection{PracticeSet::Lat, 0}, options, U"PARIS CQ");
    EXPECT_EQ(text.target, U"PARIS CQ");
    EXPECT_EQ(text.decoded, result.shown);
    EXPECT_EQ(text.accuracy, 100 * result.check->accuracy());
    EXPECT_NEAR(text.characterGap, 1.6, 1e-9);
    EXPECT_EQ(text.key, SendingKey::Straight);
    const auto parsed = ParseSendingRecord(FormatSendingRecord(text));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->decoded, text.decoded);

    // Free keying has no target, source or accuracy, whatever the window passes.
    const SendingRecord free = RecordOf(ResultOf(session, U""), "2026-12-16T01:31:00Z",
                                        SendingMode::Free, WordList::English, options, U"PARIS");
    EXPECT_FALSE(free.source);
    EXPECT_TRUE(free.target.empty());
    EXPECT_FALSE(free.accuracy);
    EXPECT_TRUE(ParseSendingRecord(FormatSendingRecord(free)));
}

// A keyboard paddle adapter sends Left and Right Ctrl: the key itself tells them apart,
// by its key code where it has the usual one, else by its keysym.
TEST(PaddleKeys, EachCtrlKeyIsOnePaddle) {
    struct Case {
        std::uint32_t scanCode;
        std::uint32_t keysym;
        CtrlKey expected;
    };
    for (const Case c : {Case{37, 0xffe3, CtrlKey::Left}, Case{105, 0xffe4, CtrlKey::Right},
                         Case{105, 0, CtrlKey::Right}, Case{37, 0xffe4, CtrlKey::Left},
                         Case{109, 0xffe4, CtrlKey::Right}, Case{66, 0xffe3, CtrlKey::Left},
                         Case{0, 0, CtrlKey::Left}})
        EXPECT_EQ(CtrlKeyOf(c.scanCode, c.keysym), c.expected) << c.scanCode << " " << c.keysym;
}
