// What a screen reader says for a sign key and for a sign: names and descriptions in words.
#pragma once

#include "code/code_book.h"
#include "code/sign.h"

#include <string>

namespace kelvo {

// A sign in words, first element first: ".-" is "dot dash".
std::string SignWords(Sign sign);

// A character as speech reads it best, UTF-8: letters and digits as they are ("A", "ф",
// "7"), punctuation in words ("comma"), since speech often drops a lone mark.
std::string SpokenCharacter(char32_t c);

struct KeySpeech {
    std::string name;        // the character the key sends in the layout, spoken
    std::string description; // its sign in words and what the key is in the other layout
};
KeySpeech SpeechFor(Key key, Layout layout);

// What is said when a key's sign sounds: "A: dot dash". Empty when the key sounds nothing
// in the layout.
std::string SoundedSignSpeech(Key key, Layout layout);

// The layout for speech: "Latin" or "Russian".
std::string LayoutWord(Layout layout);

} // namespace kelvo
