// The word lists of sending practice, compiled in: common English and Russian words, and
// Q-codes and abbreviations.
#include "sending/word_lists.h"

#include "sending/named.h"

namespace kelvo {

namespace {

// Short, frequent words first in mind: a learner sends them most.
constexpr std::u32string_view kEnglish[] = {
    U"THE",   U"AND",   U"FOR",   U"ARE",    U"BUT",    U"NOT",    U"YOU",   U"ALL",   U"ANY",
    U"CAN",   U"HAD",   U"HER",   U"WAS",    U"ONE",    U"OUR",    U"OUT",   U"DAY",   U"GET",
    U"HAS",   U"HIM",   U"HIS",   U"HOW",    U"MAN",    U"NEW",    U"NOW",   U"OLD",   U"SEE",
    U"TWO",   U"WAY",   U"WHO",   U"BOY",    U"DID",    U"ITS",    U"LET",   U"PUT",   U"SAY",
    U"SHE",   U"TOO",   U"USE",   U"THAT",   U"WITH",   U"HAVE",   U"THIS",  U"WILL",  U"YOUR",
    U"FROM",  U"THEY",  U"KNOW",  U"WANT",   U"BEEN",   U"GOOD",   U"MUCH",  U"SOME",  U"TIME",
    U"VERY",  U"WHEN",  U"COME",  U"HERE",   U"JUST",   U"LIKE",   U"LONG",  U"MAKE",  U"MANY",
    U"MORE",  U"ONLY",  U"OVER",  U"SUCH",   U"TAKE",   U"THAN",   U"THEM",  U"WELL",  U"WORK",
    U"YEAR",  U"BACK",  U"CALL",  U"CAME",   U"EACH",   U"EVEN",   U"FIND",  U"GIVE",  U"HAND",
    U"HIGH",  U"KEEP",  U"LAST",  U"LATE",   U"HELP",   U"HOME",   U"NAME",  U"NEAR",  U"OPEN",
    U"PART",  U"READ",  U"SIDE",  U"TELL",   U"WORD",   U"ABOUT",  U"AFTER", U"AGAIN", U"COULD",
    U"EVERY", U"FIRST", U"FOUND", U"GREAT",  U"HOUSE",  U"LARGE",  U"LEARN", U"NEVER", U"OTHER",
    U"PLACE", U"POINT", U"RIGHT", U"SMALL",  U"SOUND",  U"SPELL",  U"STILL", U"STUDY", U"THEIR",
    U"THERE", U"THESE", U"THING", U"THINK",  U"THREE",  U"WATER",  U"WHERE", U"WHICH", U"WORLD",
    U"WOULD", U"WRITE", U"RADIO", U"SIGNAL", U"PEOPLE", U"NUMBER",
};

// Without Ё, which the code book has no sign for: Е stands for it, as is usual in Morse.
constexpr std::u32string_view kRussian[] = {
    U"И",       U"В",      U"НЕ",      U"НА",     U"Я",        U"ОН",      U"С",      U"ЧТО",
    U"А",       U"ПО",     U"ЭТО",     U"ОНА",    U"ЭТОТ",     U"К",       U"НО",     U"ОНИ",
    U"МЫ",      U"КАК",    U"ИЗ",      U"У",      U"КОТОРЫЙ",  U"ТО",      U"ЗА",     U"СВОЙ",
    U"ЕЕ",      U"ВЕСЬ",   U"ГОД",     U"ОТ",     U"ТАК",      U"О",       U"ДЛЯ",    U"ТЫ",
    U"ЖЕ",      U"ВСЕ",    U"ТОТ",     U"МОЧЬ",   U"ВЫ",       U"ЧЕЛОВЕК", U"ТАКОЙ",  U"ЕГО",
    U"СКАЗАТЬ", U"ТОЛЬКО", U"ИЛИ",     U"ЕЩЕ",    U"БЫ",       U"СЕБЯ",    U"ОДИН",   U"КАКОЙ",
    U"КОГДА",   U"УЖЕ",    U"ДО",      U"ВРЕМЯ",  U"ЕСЛИ",     U"СЕЙЧАС",  U"ДЕЛО",   U"ЖИЗНЬ",
    U"ДРУГОЙ",  U"ДЕНЬ",   U"РУКА",    U"РАЗ",    U"ГДЕ",      U"ТАМ",     U"ПОД",    U"МОЖНО",
    U"НУ",      U"ХОТЕТЬ", U"НЕТ",     U"ДА",     U"ГОВОРИТЬ", U"ЗНАТЬ",   U"СТАТЬ",  U"ПРИ",
    U"ЧТОБЫ",   U"ДАЖЕ",   U"ДРУГ",    U"ДОМ",    U"ЛЮДИ",     U"ВИДЕТЬ",  U"ПОСЛЕ",  U"ТЕПЕРЬ",
    U"ГЛАЗ",    U"ДОЛЖЕН", U"ВОТ",     U"СЛОВО",  U"ДВА",      U"ТРИ",     U"ГОЛОВА", U"МИР",
    U"ЗЕМЛЯ",   U"ВОДА",   U"ГОРОД",   U"ДОРОГА", U"СВЕТ",     U"НОЧЬ",    U"УТРО",   U"ВЕЧЕР",
    U"РАДИО",   U"СВЯЗЬ",  U"СИГНАЛ",  U"ПРИВЕТ", U"СПАСИБО",  U"ХОРОШО",  U"ПОГОДА", U"ИМЯ",
    U"ЧАС",     U"МИНУТА", U"НЕДЕЛЯ",  U"ЮГ",     U"ЭХО",      U"ЩИТ",     U"ЦВЕТ",   U"ФОНАРЬ",
    U"ШКОЛА",   U"ЖУРНАЛ", U"ПОДЪЕЗД", U"ЧИСЛО",  U"ЯЗЫК",     U"МЫСЛЬ",
};

// The Q-codes and abbreviations of everyday contacts on the air.
constexpr std::u32string_view kQCodes[] = {
    U"QRA",  U"QRG",  U"QRK", U"QRL",  U"QRM", U"QRN", U"QRO", U"QRP", U"QRQ", U"QRS",
    U"QRT",  U"QRU",  U"QRV", U"QRX",  U"QRZ", U"QSA", U"QSB", U"QSD", U"QSK", U"QSL",
    U"QSO",  U"QSP",  U"QSY", U"QTH",  U"QTR", U"CQ",  U"DE",  U"K",   U"KN",  U"AR",
    U"SK",   U"BK",   U"R",   U"RST",  U"599", U"5NN", U"73",  U"88",  U"TNX", U"TKS",
    U"TU",   U"FB",   U"OM",  U"YL",   U"XYL", U"HR",  U"HW",  U"WX",  U"ES",  U"ABT",
    U"AGN",  U"ANT",  U"PSE", U"RPT",  U"SRI", U"GM",  U"GA",  U"GE",  U"GN",  U"CUL",
    U"FER",  U"NAME", U"OP",  U"RIG",  U"PWR", U"UR",  U"VY",  U"GUD", U"DX",  U"BURO",
    U"INFO", U"NR",   U"WPM", U"TEMP", U"HPE", U"CFM", U"CL",  U"AS",  U"DR",  U"CPY",
};

// In the order of the WordList enumerators. WordListName and ParseWordList share this table, so a
// changed wording changes both the name given out and the name looked up. The size is written out:
// a name too many does not compile, but one too few leaves an empty name at the end.
constexpr std::array<std::string_view, 3> kListNames{"English words", "Russian words",
                                                     "Q-codes and abbreviations"};

} // namespace

// The span points into arrays that live as long as the program, so callers may keep it and nothing
// is copied. Its length comes from the array itself: words can be added to a list without changing
// a count elsewhere.
std::span<const std::u32string_view> Words(WordList list) {
    switch (list) {
    case WordList::English:
        return kEnglish;
    case WordList::Russian:
        return kRussian;
    // Leaves the switch for the return below it, so that every path returns a list. With no
    // default label, a compiler that warns of unhandled enumerators can point here when a list is
    // added; until it has a case of its own, a new list would yield the Q-codes.
    case WordList::QCodes:
        break;
    }
    return kQCodes;
}

std::string_view WordListName(WordList list) {
    return NameOf(list, kListNames);
}

std::optional<WordList> ParseWordList(std::string_view name) {
    // The type is spelled out because neither argument mentions WordList, so it could not be
    // deduced from them.
    return ValueNamed<WordList>(name, kListNames);
}

// Must agree with the alphabet of the words, since signs are looked up by layout: IdealElements
// skips a character that has no sign in the layout it is given, without reporting it, and the
// ideal keying would come out short.
Layout WordListLayout(WordList list) {
    // The Q-codes go with Lat, being Latin letters and digits such as "5NN" and "73". Any list
    // added later gets Lat too, so another one in Cyrillic has to be named here.
    return list == WordList::Russian ? Layout::Rus : Layout::Lat;
}

} // namespace kelvo
