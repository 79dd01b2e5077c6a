// The code book: the 45 sign buttons with their characters and signs in both layouts.
#include "code/code_book.h"

#include <array>

namespace kelvo {

namespace {

// Names, captions and signs are views into string literals, which live as long as the program, so
// the table and copies of its signs stay valid.
constexpr CodeBookEntry Paired(Key key, std::string_view name, std::string_view caption,
                               char32_t latin, std::string_view latinSign, char32_t russian,
                               std::string_view russianSign) {
    return {key, name, caption, ButtonGroup::Paired, latin, {latinSign}, russian, {russianSign}};
}

// Fills both halves with the same character and sign, so signFor works in either layout without
// looking at the group.
constexpr CodeBookEntry Shared(Key key, std::string_view name, std::string_view caption,
                               char32_t character, std::string_view sign) {
    return {key, name, caption, ButtonGroup::SharedSign, character, {sign}, character, {sign}};
}

// The Latin half is character 0 with an empty sign. signFor then gives size 0, for which
// Keyer::PlaySign beeps nothing and SoundedSignSpeech returns no text.
constexpr CodeBookEntry Russian(Key key, std::string_view name, std::string_view caption,
                                char32_t russian, std::string_view sign) {
    return {key, name, caption, ButtonGroup::RussianOnly, 0, {}, russian, {sign}};
}

// Captions of BE and BC begin with the Cyrillic capitals Е and С, as on the original keys.
constexpr std::array<CodeBookEntry, kKeyCount> kEntries{{
    Paired(Key::B1, "B1", "1 !", U'1', ".----", U'!', "--..--"),
    Paired(Key::B2, "B2", "2 \"", U'2', "..---", U'"', ".-..-."),
    Paired(Key::B3, "B3", "3 №", U'3', "...--", U'№', "-..-."),
    Paired(Key::B4, "B4", "4 ;", U'4', "....-", U';', "-.-.-"),
    Shared(Key::B5, "B5", "5", U'5', "....."),
    Paired(Key::B6, "B6", "6 :", U'6', "-....", U':', "---..."),
    Paired(Key::B7, "B7", "7 ?", U'7', "--...", U'?', "..--.."),
    Shared(Key::B8, "B8", "8", U'8', "---.."),
    Paired(Key::B9, "B9", "9 (", U'9', "----.", U'(', "-.--.-"),
    Paired(Key::B0, "B0", "0 )", U'0', "-----", U')', "-.--.-"),
    Shared(Key::B_, "B_", "-", U'-', "-....-"),

    Paired(Key::BQ, "BQ", "Q й", U'Q', "--.-", U'й', ".---"),
    Paired(Key::BW, "BW", "W ц", U'W', ".--", U'ц', "-.-."),
    Paired(Key::BE, "BE", "Е у", U'E', ".", U'у', "..-"),
    Paired(Key::BR, "BR", "R к", U'R', ".-.", U'к', "-.-"),
    Paired(Key::BT, "BT", "T е", U'T', "-", U'е', "."),
    Paired(Key::BY, "BY", "Y н", U'Y', "-.--", U'н', "-."),
    Paired(Key::BU, "BU", "U г", U'U', "..-", U'г', "--."),
    Paired(Key::BI, "BI", "I ш", U'I', "..", U'ш', "----"),
    Paired(Key::BO, "BO", "O щ", U'O', "---", U'щ', "--.-"),
    Paired(Key::BP, "BP", "P з", U'P', ".--.", U'з', "--.."),
    Russian(Key::Bpp, "Bpp", "х", U'х', "...."),
    Russian(Key::Bppp, "Bppp", "ъ", U'ъ', "-..-"),

    Paired(Key::BA, "BA", "A ф", U'A', ".-", U'ф', "..-."),
    Paired(Key::BS, "BS", "S ы", U'S', "...", U'ы', "-.--"),
    Paired(Key::BD, "BD", "D в", U'D', "-..", U'в', ".--"),
    Paired(Key::BF, "BF", "F а", U'F', "..-.", U'а', ".-"),
    Paired(Key::BG, "BG", "G п", U'G', "--.", U'п', ".--."),
    Paired(Key::BH, "BH", "H р", U'H', "....", U'р', ".-."),
    Paired(Key::BJ, "BJ", "J о", U'J', ".---", U'о', "---"),
    Paired(Key::BK, "BK", "K л", U'K', "-.-", U'л', ".-.."),
    Paired(Key::BL, "BL", "L д", U'L', ".-..", U'д', "-.."),
    Russian(Key::Bll, "Bll", "ж", U'ж', "...-"),
    Paired(Key::Blll, "Blll", "' э", U'\'', ".----.", U'э', "..-.."),
    Shared(Key::Bllll, "Bllll", "\\", U'\\', "-...-"),

    Paired(Key::BZ, "BZ", "Z я", U'Z', "--..", U'я', ".-.-"),
    Paired(Key::BX, "BX", "X ч", U'X', "-..-", U'ч', "---."),
    Paired(Key::BC, "BC", "С с", U'C', "-.-.", U'с', "..."),
    Paired(Key::BV, "BV", "V м", U'V', "...-", U'м', "--"),
    Paired(Key::BB, "BB", "B и", U'B', "-...", U'и', ".."),
    Paired(Key::BN, "BN", "N т", U'N', "-.", U'т', "-"),
    Paired(Key::BM, "BM", "M ь", U'M', "--", U'ь', "-..-"),
    Paired(Key::Bmm, "Bmm", ", б", U',', ".-.-.-", U'б', "-..."),
    Paired(Key::Bmmm, "Bmmm", ". ю", U'.', "......", U'ю', "..--"),
    Shared(Key::Bmmmm, "Bmmmm", "/", U'/', "-..-."),
}};

// Row i must hold the key of value i, because Entry uses the key as an index. A row left out is
// caught too: the array would end in a zeroed entry, whose key reads as B1, value 0, at index 44.
constexpr bool InKeyOrder() {
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        if (static_cast<std::size_t>(kEntries[i].key) != i)
            return false;
    return true;
}
static_assert(InKeyOrder(), "the table must follow the order of Key");

} // namespace

std::string_view LayoutCaption(Layout layout) {
    return layout == Layout::Lat ? "Lat" : "Rus";
}

namespace CodeBook {

std::span<const CodeBookEntry> Entries() {
    return kEntries;
}

// Looks the row up directly, without a range check, so key must be a real enumerator. The
// reference points into the constant table and never expires.
const CodeBookEntry& Entry(Key key) {
    return kEntries[static_cast<std::size_t>(key)];
}

// The digit row runs from 1 to 0, so a digit is not its key's value: B1 is 0 and B0 is 9. The
// argument is not checked.
Key DigitKey(int digit) {
    constexpr Key kDigits[] = {Key::B0, Key::B1, Key::B2, Key::B3, Key::B4,
                               Key::B5, Key::B6, Key::B7, Key::B8, Key::B9};
    return kDigits[digit];
}

// Key follows the keyboard rows, not the alphabet: BQ is 11 and BA is 23. The unchecked argument
// counts from A, so 2 gives BC.
Key LetterKey(int letter) {
    constexpr Key kLetters[] = {Key::BA, Key::BB, Key::BC, Key::BD, Key::BE, Key::BF, Key::BG,
                                Key::BH, Key::BI, Key::BJ, Key::BK, Key::BL, Key::BM, Key::BN,
                                Key::BO, Key::BP, Key::BQ, Key::BR, Key::BS, Key::BT, Key::BU,
                                Key::BV, Key::BW, Key::BX, Key::BY, Key::BZ};
    return kLetters[letter];
}

std::optional<Key> RussianLetterKey(char32_t letter) {
    // The table holds small letters, and capitals lie 32 below them in Unicode: Ф, U+0424, becomes
    // ф, U+0444, and is found on BA.
    if (letter >= U'А' && letter <= U'Я')
        letter += U'а' - U'А';
    // The russian field also holds digits and marks, so without this test '5' would give B5 and
    // '!' would give B1. Ё and ё lie outside both letter ranges and end here.
    if (letter < U'а' || letter > U'я')
        return std::nullopt;
    for (const CodeBookEntry& e : kEntries)
        if (e.russian == letter)
            return e.key;
    return std::nullopt;
}

// The match is exact, including case: "BP" is the button of P and з, "Bpp" that of х. An unknown
// name gives nullopt.
std::optional<Key> FindByName(std::string_view name) {
    for (const CodeBookEntry& e : kEntries)
        if (e.name == name)
            return e.key;
    return std::nullopt;
}

} // namespace CodeBook

} // namespace kelvo
