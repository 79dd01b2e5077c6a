// Reception training: 25 groups of five random characters, sounded and then written.
#include "transmission/training.h"

namespace kelvo {

namespace {

struct KindRow {
    Layout layout;
    std::int32_t drawFrom;    // N of RandomBelow
    std::int32_t first, last; // accepted codes
};

KindRow RowOf(TrainingKind kind) {
    switch (kind) {
    case TrainingKind::Num:
        return {Layout::Lat, 58, 48, 57};
    case TrainingKind::Lat:
        return {Layout::Lat, 91, 65, 90};
    case TrainingKind::Rus:
        break;
    }
    return {Layout::Rus, 224, 192, 223}; // Windows-1251 codes of А .. Я
}

} // namespace

std::int32_t RandomGenerator::RandomBelow(std::int32_t n) {
    RandomSeed = RandomSeed * 134775813u + 1u; // modulo 2^32
    return static_cast<std::int32_t>(
        (static_cast<std::uint64_t>(RandomSeed) * static_cast<std::uint32_t>(n)) >> 32);
}

std::optional<TrainingCharacter> TrainingCharacterFor(TrainingKind kind, std::int32_t code) {
    const KindRow row = RowOf(kind);
    if (code < row.first || code > row.last)
        return std::nullopt;
    const auto i = static_cast<std::size_t>(code - row.first);
    switch (kind) {
    case TrainingKind::Num:
        return TrainingCharacter{CodeBook::DigitKey(static_cast<int>(i)),
                                 static_cast<char32_t>(code)};
    case TrainingKind::Lat:
        return TrainingCharacter{CodeBook::LetterKey(static_cast<int>(i)),
                                 static_cast<char32_t>(code)};
    case TrainingKind::Rus:
        break;
    }
    // Windows-1251 codes 192 to 223 are А to Я, on their keys of the Russian keyboard.
    const auto letter = static_cast<char32_t>(U'А' + i);
    return TrainingCharacter{*CodeBook::RussianLetterKey(letter), letter};
}

void Training::Group(TrainingKind kind) {
    const KindRow row = RowOf(kind);
    for (int position = 0; position < kGroupLength; ++position) {
        std::int32_t c = 0;
        for (int draw = 0; draw < kDraws; ++draw) {
            c = random_.RandomBelow(row.drawFrom);
            if (c >= row.first && c <= row.last)
                break;
        }
        // A position whose draws all missed is left out: the group is shorter.
        if (const auto ch = TrainingCharacterFor(kind, c)) {
            host_.runButton(ch->button); // heard first, then written
            host_.appendToEditor(ch->character);
        }
    }
    host_.appendToEditor(U' ');
}

void Training::Begin(TrainingKind kind) {
    host_.setLayout(RowOf(kind).layout);
    host_.setEditorGrey(true);
    host_.emptyEditor();
    keyer_.state().ShowSigns = 0;
    groupsDone_ = 0;
}

bool Training::Step(TrainingKind kind) {
    Group(kind);
    host_.wordGap();
    return ++groupsDone_ < kGroups;
}

void Training::End() {
    host_.setEditorGrey(false);
    keyer_.state().ShowSigns = 1;
}

void Training::Run(TrainingKind kind) {
    struct Ends {
        Training& run;
        ~Ends() { run.End(); }
    } ends{*this};
    Begin(kind);
    while (Step(kind)) {
    }
}

} // namespace kelvo
