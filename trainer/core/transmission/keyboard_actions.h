// The click action shared by all sign buttons: sound the sign, show its picture.
#pragma once

#include "code/code_book.h"
#include "code/keyer.h"

#include <optional>
#include <string>

namespace kelvo {

// What a sign button's action needs from the main window.
class KeyboardHost {
public:
    virtual ~KeyboardHost() = default;
    // The layout the layout label shows; read anew at every action.
    virtual Layout currentLayout() const = 0;
    // Puts the picture of the key's sign, as sounded in the layout, into the sign-picture
    // label.
    virtual void setSignPicture(const std::string& picture, Key key, Layout layout) = 0;
    // The last character of the editor's text, line breaks counted; none when empty.
    virtual std::optional<char32_t> lastEditorCharacter() const = 0;
    // Empties the editor as one edit that undo brings back.
    virtual void emptyEditor() = 0;
};

class KeyboardActions {
public:
    KeyboardActions(Keyer& keyer, KeyboardHost& host) : keyer_(keyer), host_(host) {}

    // What a click on the button does, whoever calls it.
    void Click(Key key);

private:
    bool hashRuleApplies() const;
    void showPicture(Key key, Layout layout, Sign sign);

    Keyer& keyer_;
    KeyboardHost& host_;
};

} // namespace kelvo
