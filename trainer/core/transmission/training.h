// Reception training: 25 groups of five random characters, sounded and then written.
#pragma once

#include "code/code_book.h"
#include "code/keyer.h"

#include <cstdint>
#include <optional>

namespace kelvo {

// The trainer's own generator: never seeded, so every start gives the same groups;
// shared by the three kinds and carried from run to run.
class RandomGenerator {
public:
    // A number in 0 .. n-1 (n > 0).
    std::int32_t RandomBelow(std::int32_t n);

    std::uint32_t RandomSeed = 0;
};

enum class TrainingKind { Num, Lat, Rus };

// What a run needs from the main window.
class TrainingHost {
public:
    virtual ~TrainingHost() = default;
    virtual void setLayout(Layout layout) = 0;
    // The editor's background: grey while a run goes on.
    virtual void setEditorGrey(bool grey) = 0;
    // Empties the editor as one edit that undo brings back.
    virtual void emptyEditor() = 0;
    virtual void runButton(Key key) = 0; // the button's click action
    virtual void appendToEditor(char32_t c) = 0;
    virtual void wordGap() = 0; // CQClick
};

class Training {
public:
    Training(Keyer& keyer, TrainingHost& host, RandomGenerator& random)
        : keyer_(keyer), host_(host), random_(random) {}

    // One whole run of the kind, at once, for a timeline that is not played while it is
    // rendered. However it ends, the editor's colour and the pictures come back, so an
    // error in the middle leaves no grey, mute window.
    void Run(TrainingKind kind);

    // The same run a group at a time, for a window that goes on while it sounds:
    // Begin sets the layout, greys and empties the editor; each Step sounds and writes a
    // group and its word gap (false after the last); End brings the editor's colour and
    // the pictures back, however the run ended.
    void Begin(TrainingKind kind);
    bool Step(TrainingKind kind);
    void End();
    // Draws, sounds and writes one group.
    void Group(TrainingKind kind);

    static constexpr int kGroups = 25;
    static constexpr int kGroupLength = 5;
    static constexpr int kDraws = 501;

private:
    Keyer& keyer_;
    TrainingHost& host_;
    RandomGenerator& random_;
    int groupsDone_ = 0;
};

// The button and the character of an accepted code of the kind; none outside its range.
struct TrainingCharacter {
    Key button;
    char32_t character;
};
std::optional<TrainingCharacter> TrainingCharacterFor(TrainingKind kind, std::int32_t code);

} // namespace kelvo
