// The decoder of a learner's keying: synthetic senders at 5 to 50 wpm, speed changes, live text.
#include "sending/morse_decoder.h"

#include "practice/practice_check.h"
#include "sending/layout_signs.h"
#include "sending_fixture.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace kelvo;
using kelvo::test::Sender;
using kelvo::test::Utf8;

namespace {

// Over 200 characters each, every sign of the layout among them.
constexpr std::u32string_view kLatinText =
    U"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890. CQ CQ DE K1ABC/P, RST 599 IN "
    U"NEW YORK - NAME IS JOE'S RIG. WX SUNNY, TEMP 25 C. PSE QSL VIA BURO. TNX FER QSO 73 ES "
    U"GUD DX. PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS. SPHINX OF BLACK QUARTZ, JUDGE MY VOW \\";
constexpr std::u32string_view kRussianText =
    U"СЪЕШЬ ЖЕ ЕЩЕ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ДА ВЫПЕЙ ЧАЮ! В ЧАЩАХ ЮГА ЖИЛ БЫ ЦИТРУС? "
    U"ДА, НО ФАЛЬШИВЫЙ ЭКЗЕМПЛЯР. ШИРОКАЯ ЭЛЕКТРИФИКАЦИЯ ЮЖНЫХ ГУБЕРНИЙ ДАСТ МОЩНЫЙ ТОЛЧОК "
    U"ПОДЪЕМУ СЕЛЬСКОГО ХОЗЯЙСТВА (№ 5; 8) - \"ПРИВЕТ\": КАК ДЕЛА? / \\ ПРОЧТИ ЭТОТ ТЕКСТ "
    U"ВСЛУХ И ОТПРАВЬ ЕГО ОБРАТНО.";

// The seed of the random straying: KELVO_SEED replays a run.
std::uint32_t BaseSeed() {
    static const std::uint32_t seed = [] {
        const char* given = std::getenv("KELVO_SEED");
        const auto s = given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10))
                             : std::uint32_t{20261216};
        std::printf("decoder tests: KELVO_SEED=%u\n", s);
        return s;
    }();
    return seed;
}

struct Decoded {
    std::u32string text; // after the keying ends
    // Per character keyed: whether the text showed it right, and every one before it,
    // by the time the next one started.
    std::vector<bool> inPlace;
    std::vector<KeyTime> dotHeard; // the decoder's dot at the same moments
    int shownInPlace() const {
        return static_cast<int>(std::count(inPlace.begin(), inPlace.end(), true));
    }
};

// Keys the elements into a decoder as a window would: edges at their times and, between
// them, the clock moved to each time the decoder asked for; the text read just before
// each new character starts and long after the last.
Decoded Decode(const std::vector<KeyedElement>& elements, Layout layout) {
    MorseDecoder decoder(layout);
    Decoded out;
    std::u32string sent; // the characters keyed so far, without blanks
    std::string code;
    auto look = [&] {
        std::u32string shown;
        for (const DecodedCharacter& c : decoder.Characters())
            if (c.character != U' ')
                shown += c.character;
        out.inPlace.push_back(shown == sent);
        out.dotHeard.push_back(decoder.Dot().value_or(KeyTime{0}));
    };
    KeyTime t{1'000'000};
    for (const KeyedElement& e : elements) {
        if (IsMark(e.kind)) {
            decoder.KeyDown(t);
            decoder.KeyUp(t + e.length);
            code += e.kind == ElementKind::Dash ? '-' : '.';
        } else if (e.kind == ElementKind::ElementGap) {
            decoder.AdvanceTo(t + e.length);
        } else {
            sent += *CharacterOf(code, layout);
            code.clear();
            const KeyTime end = t + e.length;
            while (const auto due = decoder.NextDue()) {
                if (*due >= end)
                    break;
                decoder.AdvanceTo(*due);
            }
            decoder.AdvanceTo(end - KeyTime{1});
            look();
        }
        t += e.length;
    }
    sent += *CharacterOf(code, layout);
    decoder.AdvanceTo(t + KeyTime{10'000'000});
    look();
    decoder.Finish();
    out.text = ScoredText(decoder.Characters());
    return out;
}

// The characters the elements stand for, in order, and with blanks where words end.
std::u32string Expected(const std::vector<KeyedElement>& elements, Layout layout,
                        bool blanks = true) {
    std::u32string text;
    std::string code;
    for (std::size_t i = 0; i <= elements.size(); ++i) {
        const ElementKind kind = i < elements.size() ? elements[i].kind : ElementKind::CharacterGap;
        if (IsMark(kind)) {
            code += kind == ElementKind::Dash ? '-' : '.';
        } else if (kind != ElementKind::ElementGap) {
            text += *CharacterOf(code, layout);
            code.clear();
            if (kind == ElementKind::WordGap && blanks)
                text += U' ';
        }
    }
    return text;
}

double PercentRight(const std::u32string& expected, const std::u32string& decoded) {
    const PracticeResult r = CheckCopy(SplitGroups(expected), decoded);
    return 100.0 * r.accuracy();
}

struct TextCase {
    const char* name;
    Layout layout;
    std::u32string_view text;
};
constexpr TextCase kTexts[] = {{"Latin", Layout::Lat, kLatinText},
                               {"Russian", Layout::Rus, kRussianText}};

} // namespace

TEST(MorseDecoder, SyntheticSendersFrom5To50WpmStraying25PercentDecodeRight) {
    for (const TextCase& text : kTexts)
        ASSERT_GE(test::ReadBack(text.text, text.layout).size() -
                      std::count(text.text.begin(), text.text.end(), U' '),
                  200u);
    constexpr int kDotsMs[] = {240, 171, 120, 80, 60, 40, 30, 24};
    BaseSeed();
    std::printf("%-8s %6s %5s %6s %9s %9s\n", "text", "dot ms", "wpm", "chars", "final %",
                "live %");
    for (const TextCase& text : kTexts)
        for (int dotMs : kDotsMs) {
            Sender sender{KeyTime{dotMs * 1000}, 0.25, BaseSeed() + static_cast<unsigned>(dotMs)};
            const auto elements = test::KeyText(text.text, text.layout, sender);
            const Decoded decoded = Decode(elements, text.layout);
            const std::u32string expected = Expected(elements, text.layout);
            const double final = PercentRight(expected, decoded.text);
            const std::size_t characters = Expected(elements, text.layout, false).size();
            const double live = 100.0 * decoded.shownInPlace() / characters;
            std::printf("%-8s %6d %5.0f %6zu %9.1f %9.1f\n", text.name, dotMs, 1200.0 / dotMs,
                        characters, final, live);
            EXPECT_GE(final, 99.0)
                << text.name << " at " << dotMs << " ms, seed " << sender.seed
                << "\nsent:    " << Utf8(expected) << "\ndecoded: " << Utf8(decoded.text);
            EXPECT_GE(live, 99.0) << text.name << " at " << dotMs << " ms, seed " << sender.seed;
        }
}

TEST(MorseDecoder, AChangeOfSpeedByHalfAgainIsFollowedWithinFiveCharacters) {
    constexpr int kDotsMs[] = {160, 90, 36};
    constexpr double kFactors[] = {1.5, 1 / 1.5};
    std::printf("%-8s %6s %7s %11s %11s %15s\n", "text", "dot ms", "becomes", "last wrong",
                "last live", "heard 5 later");
    for (const TextCase& text : kTexts)
        for (int dotMs : kDotsMs)
            for (double factor : kFactors) {
                constexpr int change = 100; // the first character keyed at the new speed
                Sender sender{KeyTime{dotMs * 1000}, 0.25,
                              BaseSeed() + static_cast<unsigned>(dotMs), change, factor};
                const auto elements = test::KeyText(text.text, text.layout, sender);
                const Decoded decoded = Decode(elements, text.layout);

                // The last character read wrong, after the keying and live, counted from
                // the change.
                const std::u32string expected = Expected(elements, text.layout, false);
                std::u32string got;
                for (char32_t c : decoded.text)
                    if (c != U' ')
                        got += c;
                int lastWrong = -1, sentIndex = 0;
                for (const MarkedCharacter& m : AlignGroup(expected, got)) {
                    if (m.mark != Mark::Right)
                        lastWrong = sentIndex;
                    sentIndex += m.mark != Mark::Extra;
                }
                int lastLive = -1;
                for (std::size_t i = 0; i < decoded.inPlace.size(); ++i)
                    if (!decoded.inPlace[i])
                        lastLive = static_cast<int>(i);
                // The dot it hears by the time the fifth character at the new speed ends.
                const double heard =
                    static_cast<double>(decoded.dotHeard[change + 4].count()) / 1000;
                auto after = [&](int index) {
                    return index < 0 ? std::string("none") : std::to_string(index - change);
                };
                std::printf("%-8s %6d %7.0f %11s %11s %15.1f\n", text.name, dotMs, dotMs * factor,
                            after(lastWrong).c_str(), after(lastLive).c_str(), heard);
                EXPECT_NEAR(heard / (dotMs * factor), 1.0, 0.15);
                EXPECT_LT(lastWrong, change + 5) << text.name << " " << dotMs << " ms x" << factor;
                EXPECT_LT(lastLive, change + 5) << text.name << " " << dotMs << " ms x" << factor;
            }
}

namespace {

// A keying of the text at an even dot, fed to a decoder; returns the time its last mark ended.
KeyTime KeyInto(MorseDecoder& decoder, std::u32string_view text, Layout layout, KeyTime dot,
                KeyTime start = KeyTime{0}) {
    const auto elements = test::KeyText(text, layout, Sender{dot});
    const Keying keying = KeyingOf(elements, start);
    for (const KeyEdge& edge : keying)
        edge.down ? decoder.KeyDown(edge.at) : decoder.KeyUp(edge.at);
    return keying.back().at;
}

} // namespace

TEST(MorseDecoder, ACharacterShowsOnceItsGapHasPassedAndAWordSpaceOnceAWordGapHas) {
    MorseDecoder decoder(Layout::Lat);
    const KeyTime dot{60'000};
    const KeyTime end = KeyInto(decoder, U"PARIS PARIS", Layout::Lat, dot);
    EXPECT_EQ(Utf8(decoder.Text()), "PARIS PARI");
    EXPECT_EQ(decoder.PendingCode(), "...");
    ASSERT_TRUE(decoder.Dot());
    const auto heard = static_cast<double>(decoder.Dot()->count());
    EXPECT_NEAR(heard / 60'000, 1.0, 0.03) << "an even sender at 20 wpm, within a step";

    // Between an element gap (1 dot) and a character gap (3), on the log scale.
    const auto characterDue = decoder.NextDue();
    ASSERT_TRUE(characterDue);
    EXPECT_NEAR(static_cast<double>((*characterDue - end).count()), std::sqrt(3.0) * heard, 5);
    decoder.AdvanceTo(*characterDue - KeyTime{1});
    EXPECT_EQ(Utf8(decoder.Text()), "PARIS PARI");
    decoder.AdvanceTo(*characterDue);
    EXPECT_EQ(Utf8(decoder.Text()), "PARIS PARIS");
    EXPECT_EQ(decoder.PendingCode(), "");

    // Between a character gap (3) and a word gap (7).
    const auto wordDue = decoder.NextDue();
    ASSERT_TRUE(wordDue);
    EXPECT_NEAR(static_cast<double>((*wordDue - end).count()), std::sqrt(21.0) * heard, 5);
    decoder.AdvanceTo(*wordDue);
    EXPECT_EQ(Utf8(decoder.Text()), "PARIS PARIS ");
    EXPECT_FALSE(decoder.NextDue()) << "nothing more is pending";
}

TEST(MorseDecoder, FinishClosesTheLastCharacterAtOnce) {
    MorseDecoder decoder(Layout::Lat);
    const KeyTime end = KeyInto(decoder, U"CQ", Layout::Lat, KeyTime{50'000});
    decoder.AdvanceTo(end + KeyTime{10'000});
    EXPECT_EQ(Utf8(decoder.Text()), "C");
    decoder.Finish();
    EXPECT_EQ(Utf8(decoder.Text()), "CQ");
    EXPECT_FALSE(decoder.NextDue());
    decoder.KeyDown(end + KeyTime{500'000}); // after the end: changes nothing
    decoder.KeyUp(end + KeyTime{550'000});
    EXPECT_EQ(Utf8(decoder.Text()), "CQ");
}

TEST(MorseDecoder, SignsOfTheLayoutAndUnknownSigns) {
    struct Row {
        Layout layout;
        std::u32string_view keyed; // "#" stands for eight dots, which no layout has
        std::string shown;
        std::u32string scored;
    };
    const Row rows[] = {
        {Layout::Lat, U"SOS 73", "SOS 73", U"SOS 73"},
        {Layout::Lat, U"AB # CD", "AB *[........] CD", U"AB * CD"},
        {Layout::Rus, U"ОБЪЕМ (5)", "ОБЬЕМ (5(", U"ОБЬЕМ (5("}, // shared signs read as one
        {Layout::Rus, U"№/", "№№", U"№№"},
        {Layout::Rus, U"Q", "", U""}, // not in the layout: nothing keyed
        {Layout::Lat, U"Й", "", U""},
    };
    for (const Row& row : rows) {
        MorseDecoder decoder(row.layout);
        const KeyTime dot{70'000};
        KeyTime at{0};
        for (char32_t c : row.keyed) {
            const std::u32string one(1, c);
            if (c == U'#') {
                for (int i = 0; i < 8; ++i) {
                    decoder.KeyDown(at);
                    decoder.KeyUp(at + dot);
                    at += 2 * dot;
                }
                at += 2 * dot;
            } else if (c == U' ') {
                at += 4 * dot;
            } else if (test::ReadBack(one, row.layout).size() == 1) {
                at = KeyInto(decoder, one, row.layout, dot, at) + 3 * dot;
            }
        }
        decoder.Finish();
        EXPECT_EQ(Utf8(decoder.Text()), row.shown) << Utf8(row.keyed);
        EXPECT_EQ(Utf8(ScoredText(decoder.Characters())), Utf8(row.scored)) << Utf8(row.keyed);
    }
}

TEST(MorseDecoder, AKeyHeldForSecondsOrATinyBounceDoesNotLoseTheSpeed) {
    MorseDecoder decoder(Layout::Lat);
    const KeyTime dot{60'000};
    KeyTime at = KeyInto(decoder, U"PARIS PARIS", Layout::Lat, dot) + 7 * dot;
    decoder.KeyDown(at); // held for five seconds
    decoder.KeyUp(at += KeyTime{5'000'000});
    at += 7 * dot;
    decoder.KeyDown(at); // a bounce of 2 ms
    decoder.KeyUp(at += KeyTime{2'000});
    at = KeyInto(decoder, U"PARIS PARIS", Layout::Lat, dot, at + 7 * dot);
    decoder.Finish();
    const std::string text = Utf8(decoder.Text());
    EXPECT_EQ(text.substr(text.size() - 11), "PARIS PARIS") << text;
    EXPECT_NEAR(static_cast<double>(decoder.Dot()->count()) / dot.count(), 1.0, 0.03);
}

TEST(MorseDecoder, EdgesOutOfOrderOrTwiceAreHarmless) {
    MorseDecoder decoder(Layout::Lat);
    decoder.KeyUp(KeyTime{10}); // up before any down
    decoder.KeyDown(KeyTime{100'000});
    decoder.KeyDown(KeyTime{120'000}); // down twice
    decoder.KeyUp(KeyTime{160'000});
    decoder.KeyUp(KeyTime{170'000});  // up twice
    decoder.KeyDown(KeyTime{50'000}); // back in time: counts at the last edge
    decoder.KeyUp(KeyTime{230'000});
    decoder.Finish();
    EXPECT_EQ(decoder.Elements().size(), 3u);
    EXPECT_EQ(decoder.Elements()[1].length, KeyTime{0});
    EXPECT_EQ(decoder.Characters().size(), 1u);
}

TEST(MorseDecoder, ElementsCarryTheirMeaningAndALongSessionStaysRight) {
    // Ten times the Latin text: more marks and spaces than the decoder keeps undecided.
    std::u32string text;
    for (int i = 0; i < 10; ++i)
        text += std::u32string(kLatinText) + U' ';
    const auto elements =
        test::KeyText(text, Layout::Lat, Sender{KeyTime{50'000}, 0.2, BaseSeed()});
    ASSERT_GT(elements.size(), 5000u);
    MorseDecoder decoder(Layout::Lat);
    for (const KeyEdge& edge : KeyingOf(elements))
        edge.down ? decoder.KeyDown(edge.at) : decoder.KeyUp(edge.at);
    decoder.Finish();
    EXPECT_EQ(decoder.Elements(), elements);
    EXPECT_EQ(Utf8(decoder.Text()), Utf8(Expected(elements, Layout::Lat)));
}
