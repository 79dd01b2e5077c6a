// The click action shared by all sign buttons: sound the sign, show its picture.
#include "transmission/keyboard_actions.h"

namespace kelvo {

void KeyboardActions::showPicture(Key key, Layout layout, Sign sign) {
    if (keyer_.state().ShowSigns == 1)
        host_.setSignPicture(SignPicture(sign), key, layout);
}

bool KeyboardActions::hashRuleApplies() const {
    return host_.lastEditorCharacter() == U'#';
}

void KeyboardActions::Click(Key key) {
    const CodeBookEntry& entry = CodeBook::Entry(key);
    const Layout layout = host_.currentLayout();
    switch (entry.group) {
    case ButtonGroup::Paired: {
        // A text ending in "#" is cleared by the 3 key, which is where "#" is typed: the
        // text is cut to the editor's maximum length, which is never set and so is 0.
        if (key == Key::B3 && hashRuleApplies()) {
            host_.emptyEditor();
            return;
        }
        const Sign sign = entry.signFor(layout);
        keyer_.PlaySign(sign);
        showPicture(key, layout, sign); // after the sound: nothing shows if sounding failed
        break;
    }
    case ButtonGroup::SharedSign:
        showPicture(key, layout, entry.latinSign);
        keyer_.PlaySign(entry.latinSign);
        break;
    case ButtonGroup::RussianOnly:
        if (layout == Layout::Lat)
            return;
        showPicture(key, layout, entry.russianSign);
        keyer_.PlaySign(entry.russianSign);
        break;
    }
}

} // namespace kelvo
