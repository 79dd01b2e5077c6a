// Sounding the editor's whole text, character by character, through the sign buttons.
#pragma once

#include "code/code_book.h"
#include "code/keyer.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kelvo {

// One entry of the table: the layout to set first (if any) and the button to run
// (none: the space, which runs the word gap).
struct TransmissionEntry {
    std::optional<Layout> layout;
    std::optional<Key> button;
};

// 82 entries over 140 characters; nothing for any other character (line breaks,
// tabs, the apostrophe, "#", "Ё", "ё", ...).
std::optional<TransmissionEntry> FindTransmissionEntry(char32_t c);

// What the walk needs from the main window.
class TransmissionHost {
public:
    virtual ~TransmissionHost() = default;
    // Length of the editor's text as a whole, a line break counting two characters.
    virtual std::size_t editorTextLength() const = 0;
    // The editor's lines, each followed by CR LF. Asked anew at every position, since
    // the 3 key's "#" rule may empty the editor on the way; a host keeps it cached
    // while the editor does not change, so a long walk stays linear.
    virtual const std::u32string& walkedText() = 0;
    virtual void setLayout(Layout layout) = 0;
    virtual void runButton(Key key) = 0; // the button's click action
    virtual void wordGap() = 0;          // CQClick
    // The refusal of a too short text: error sound and box.
    virtual void reportTooShort(const std::string& message) = 0;
};

class Transmission {
public:
    Transmission(Keyer& keyer, TransmissionHost& host) : keyer_(keyer), host_(host) {}

    // Sounds the whole text at once, for a timeline that is not played while it is
    // rendered (an export). An error from a sign ends the walk; pictures are shown again
    // even then, so the window is never left in the state of a walk.
    void TransmitText();

    // The same walk a character at a time, for a window that goes on while it sounds.
    // Begin refuses a too short text (false, after the report).
    bool Begin();
    // Sounds the next character that has an entry; false once the walk is at its end.
    bool Step();
    // Pictures are shown again, however the walk ended.
    void End();

    static constexpr const char* kTooShortMessage =
        "В окне ввода должно быть не менее двух знаков!";

private:
    Keyer& keyer_;
    TransmissionHost& host_;
    std::size_t position_ = 0; // 1-based; the last one walked
    std::size_t length_ = 0;   // of the text when the walk began
};

} // namespace kelvo
