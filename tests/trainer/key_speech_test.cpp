// What the sign keys say to a screen reader, checked against the code book in both layouts.
#include "code/key_speech.h"

#include <gtest/gtest.h>

#include <set>

namespace kelvo {
namespace {

// Each row is one key in one layout with the exact texts expected. The description opens with the
// sign sounded in that layout, and its ending depends on the key: a pair names the other layout's
// character, as BA gives A and ф, a shared key says both are the same, and a key with only a
// Russian sign says so. Bpp is therefore named х even in the Latin layout, where it is silent.
const struct {
    const char* button;
    Layout layout;
    const char* name;
    const char* description;
} kKeys[] = {
    {"BA", Layout::Lat, "A", "dot dash. In the Russian layout: ф"},
    {"BA", Layout::Rus, "ф", "dot dot dash dot. In the Latin layout: A"},
    // Captioned with Cyrillic capitals, yet named by the Latin letters they send.
    {"BE", Layout::Lat, "E", "dot. In the Russian layout: у"},
    {"BC", Layout::Lat, "C", "dash dot dash dot. In the Russian layout: с"},
    {"BC", Layout::Rus, "с", "dot dot dot. In the Latin layout: C"},
    {"B1", Layout::Rus, "exclamation mark", "dash dash dot dot dash dash. In the Latin layout: 1"},
    {"B2", Layout::Rus, "quotation mark", "dot dash dot dot dash dot. In the Latin layout: 2"},
    {"B3", Layout::Rus, "numero sign", "dash dot dot dash dot. In the Latin layout: 3"},
    {"B9", Layout::Lat, "9", "dash dash dash dash dot. In the Russian layout: left parenthesis"},
    {"Blll", Layout::Lat, "apostrophe", "dot dash dash dash dash dot. In the Russian layout: э"},
    {"Bmmm", Layout::Lat, "full stop", "dot dot dot dot dot dot. In the Russian layout: ю"},
    {"B_", Layout::Lat, "hyphen", "dash dot dot dot dot dash. The same in both layouts"},
    {"B_", Layout::Rus, "hyphen", "dash dot dot dot dot dash. The same in both layouts"},
    {"Bllll", Layout::Rus, "backslash", "dash dot dot dot dash. The same in both layouts"},
    {"Bpp", Layout::Lat, "х", "Sounds only in the Russian layout, as dot dot dot dot"},
    {"Bpp", Layout::Rus, "х", "dot dot dot dot. Russian layout only"},
    {"Bll", Layout::Lat, "ж", "Sounds only in the Russian layout, as dot dot dot dash"},
};

TEST(KeySpeech, NamesAndDescriptionsOfKeys) {
    for (const auto& k : kKeys) {
        SCOPED_TRACE(std::string(k.button) + " " + LayoutWord(k.layout));
        // The button must be one the code book knows, as the result of the search is dereferenced
        // at once.
        const KeySpeech speech = SpeechFor(*CodeBook::FindByName(k.button), k.layout);
        EXPECT_EQ(speech.name, k.name);
        EXPECT_EQ(speech.description, k.description);
    }
}

// The words of a sign, spelled out here apart from the code under test.
std::string Words(std::string_view code) {
    // A minus becomes "dash" and any other character "dot", with a space before each word but the
    // first: ".-" gives "dot dash", and an empty code gives an empty string.
    std::string words;
    for (char element : code)
        words += std::string(words.empty() ? "" : " ") + (element == '-' ? "dash" : "dot");
    return words;
}

TEST(KeySpeech, EveryKeyTellsTheSignItSoundsInEitherLayout) {
    for (Layout layout : {Layout::Lat, Layout::Rus}) {
        // Started afresh for each layout, because a shared key such as the hyphen rightly has the
        // same name in both; only within one layout must names differ.
        std::set<std::string> names;
        for (const CodeBookEntry& e : CodeBook::Entries()) {
            SCOPED_TRACE(std::string(e.name) + " " + LayoutWord(layout));
            const KeySpeech speech = SpeechFor(e.key, layout);
            // An empty sign marks a key that is silent in this layout.
            const bool sounds = e.signFor(layout).size() > 0;
            // A key silent in the Latin layout goes by its Russian character, so it still has a
            // name to be read out.
            const char32_t sent = layout == Layout::Lat && sounds ? e.latin : e.russian;
            EXPECT_EQ(speech.name, SpokenCharacter(sent));
            EXPECT_TRUE(names.insert(speech.name).second) << "two keys named " << speech.name;
            // Taken from the Russian sign whatever the layout, since a silent key's description
            // tells what it would sound there.
            const std::string words = Words(e.russianSign.code);
            if (sounds) {
                // Searching back from position 0 can match only at the start, so this means
                // "begins with". The full stop belongs to the match: without it, "dot" would also
                // accept a description that starts "dot dash".
                EXPECT_EQ(speech.description.rfind(Words(e.signFor(layout).code) + ". ", 0), 0u)
                    << speech.description;
                EXPECT_EQ(SoundedSignSpeech(e.key, layout),
                          speech.name + ": " + Words(e.signFor(layout).code));
            } else {
                EXPECT_NE(speech.description.find("only in the Russian layout, as " + words),
                          std::string::npos);
                // A silent key has no sounded sign to announce, so the text is empty, without even
                // the name.
                EXPECT_EQ(SoundedSignSpeech(e.key, layout), "");
            }
            if (e.group == ButtonGroup::Paired) {
                // The other layout's character closes the description.
                const char32_t other = layout == Layout::Lat ? e.russian : e.latin;
                const std::string tail = " layout: " + SpokenCharacter(other);
                // Must stop the test when it fails: the subtraction below is unsigned and would
                // wrap round for a description shorter than the tail, making substr throw.
                ASSERT_GE(speech.description.size(), tail.size());
                EXPECT_EQ(speech.description.substr(speech.description.size() - tail.size()), tail);
            }
            if (e.group == ButtonGroup::Paired && layout == Layout::Lat) {
                // Bytes below 0x80 are ASCII, while every byte of a Cyrillic letter in UTF-8 is
                // above that. The loop variable is unsigned because a signed char would hold such
                // bytes as negative numbers and pass the check.
                for (unsigned char c : speech.name)
                    EXPECT_LT(c, 0x80) << "a Latin key named in another script: " << speech.name;
            }
        }
        // A repeated name would leave the set smaller, so this holds only if the book yields the
        // full number of keys, each with its own name.
        EXPECT_EQ(names.size(), kKeyCount);
    }
}

TEST(KeySpeech, SignsInWords) {
    EXPECT_EQ(SignWords(Sign{"."}), "dot");
    EXPECT_EQ(SignWords(Sign{"-"}), "dash");
    EXPECT_EQ(SignWords(Sign{"-.--.-"}), "dash dot dash dash dot dash");
    EXPECT_EQ(SignWords(Sign{""}), "");
}

} // namespace
} // namespace kelvo
