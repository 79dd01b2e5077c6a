// Prints, for the accessibility test, every sign key in both layouts as the code book has it
// and as screen readers are to hear it, one tab-separated line each:
//   button layout sign character spoken-name description
// in keyboard order; the sign is empty where the key sounds nothing in the layout.
#include "code/code_book.h"
#include "code/key_speech.h"
#include "practice/practice_history.h"

#include <cstdio>

int main() {
    using namespace kelvo;
    for (Layout layout : {Layout::Lat, Layout::Rus}) {
        for (const CodeBookEntry& e : CodeBook::Entries()) {
            const KeySpeech speech = SpeechFor(e.key, layout);
            const char32_t character =
                layout == Layout::Lat && e.group != ButtonGroup::RussianOnly ? e.latin : e.russian;
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", std::string(e.name).c_str(),
                        std::string(LayoutCaption(layout)).c_str(),
                        std::string(e.signFor(layout).code).c_str(),
                        ToUtf8({&character, 1}).c_str(), speech.name.c_str(),
                        speech.description.c_str());
        }
    }
    return 0;
}
