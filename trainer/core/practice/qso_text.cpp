// Ragchew QSOs and the short texts other stations send on a band, for copying practice.
// The phrases are our own, in the abbreviated English most CW ragchews use.
#include "practice/qso_text.h"

#include "calls/seeded_draw.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

namespace kelvo {
namespace {

using calls::DrawBelow;
using calls::DrawChance;
using calls::DrawOne;

// Names operators give, by language; single words, as they are sent.
constexpr std::string_view kEnglishNames =
    "JOHN BOB TOM JIM MIKE DAVE STEVE BILL RICK GARY ED FRED KEN RON DON AL JACK PAUL MARK "
    "SUE ANN";
// Adjacent string literals join with nothing between them, so a list that goes on over a line
// break needs the blank before its closing quote. Without the one after JOERG, the list would hold
// a single name JOERGHEINZ.
constexpr std::string_view kGermanNames =
    "HANS KLAUS PETER JUERGEN WOLFGANG UWE FRANK RALF DIETER BERND THOMAS ANDREAS JOERG "
    "HEINZ KARL STEFAN PETRA";
constexpr std::string_view kFrenchNames =
    "JEAN PIERRE MICHEL ALAIN PHILIPPE DIDIER PATRICK ERIC LUC MARC";
constexpr std::string_view kItalianNames =
    "GIUSEPPE MARCO LUCA PAOLO FRANCO MARIO ROBERTO GIANNI SANDRO";
constexpr std::string_view kSpanishNames = "JOSE JUAN CARLOS LUIS MIGUEL ANTONIO JAVIER PACO PEPE";
constexpr std::string_view kPortugueseNames = "JOAO PAULO CARLOS RUI JORGE NUNO MARCOS SERGIO";
constexpr std::string_view kDutchNames = "JAN PIET KEES HENK WILLEM GERRIT BART JOOP DIRK";
constexpr std::string_view kNordicNames =
    "LARS ERIK OLE JARI MATTI KARI PEKKA SVEN BJORN NILS JENS";
constexpr std::string_view kWestSlavicNames =
    "ADAM MAREK TOMASZ PAVEL PETR JIRI ZBIGNIEW JERZY KRZYSZTOF MILAN JOZEF";
constexpr std::string_view kEastSlavicNames =
    "IVAN SERGEY ALEX VLAD YURI OLEG ANDREY NIKOLAI DMITRY VIKTOR SASHA IGOR";
constexpr std::string_view kSouthEastEuropeNames =
    "LASZLO ZOLTAN ISTVAN GABOR ION MIHAI DRAGAN ZORAN GORAN BRANKO IVO JANEZ GEORGI";
constexpr std::string_view kBalticNames = "JONAS ANDRIS JANIS TOOMAS ARVYDAS RAIMONDS AIVAR";
constexpr std::string_view kEastMediterraneanNames =
    "NIKOS GIORGOS KOSTAS MEHMET AHMET YOSSI AVI DAVID ANDREAS";
constexpr std::string_view kJapaneseNames = "TAKE HIRO KEN YOSHI MASA SHIN TAKA KAZU AKI NORI";
constexpr std::string_view kEastAsianNames = "KIM LEE PARK WANG LI CHEN ZHANG LIN HO";
constexpr std::string_view kSouthAsianNames = "BUDI AGUS RUDY RAJ RAVI SOMCHAI AHMAD TAN ARUN";
// A name has to stay one word in these lists, because a blank would split it into two names.
constexpr std::string_view kArabicNames = "OMAR KHALID ALI AHMED SAEED HAMAD";

// Where the stations of each prefix live: their names and towns of our own choosing.
struct Country {
    // A prefix belongs in one row only: the search takes the first row that lists it and never
    // reaches a second.
    std::string_view prefixes; // of the calls' prefix table, a blank between them
    std::string_view names;
    // Blank-separated like the names, so a town of two words is written as one, as in NOVISAD. A
    // town longer than kLongestQsoWord would break the limit the header promises; JOHANNESBURG,
    // with 12 letters, just meets it.
    std::string_view towns;
};

// Each row needs at least one name and one town, since DrawStation draws one of each for any
// station whose prefix leads here.
constexpr Country kCountries[] = {
    {"K W N A", kEnglishNames,
     "BOSTON DENVER DALLAS PHOENIX SEATTLE ATLANTA CHICAGO HOUSTON PORTLAND TUCSON ALBANY "
     "RENO OMAHA"},
    {"KH", kEnglishNames, "HONOLULU HILO KONA KAILUA"},
    {"KL", kEnglishNames, "ANCHORAGE FAIRBANKS JUNEAU KODIAK"},
    {"KP", kSpanishNames, "PONCE MAYAGUEZ BAYAMON CAGUAS"},
    {"VE VA", kEnglishNames, "TORONTO OTTAWA HALIFAX CALGARY WINNIPEG REGINA VICTORIA"},
    {"XE", kSpanishNames, "PUEBLA MONTERREY GUADALAJARA TIJUANA MERIDA"},
    {"DL DK DJ DF DG DO DH", kGermanNames,
     "BERLIN HAMBURG MUNICH COLOGNE DRESDEN BREMEN HANNOVER LEIPZIG KASSEL ULM"},
    {"G M 2E", kEnglishNames, "LONDON LEEDS BRISTOL YORK NORWICH OXFORD READING EXETER"},
    {"GM", kEnglishNames, "GLASGOW EDINBURGH ABERDEEN DUNDEE INVERNESS"},
    {"GW", kEnglishNames, "CARDIFF SWANSEA BANGOR NEWPORT"},
    {"GI", kEnglishNames, "BELFAST DERRY NEWRY"},
    {"EI", kEnglishNames, "DUBLIN CORK GALWAY LIMERICK"},
    {"F", kFrenchNames, "PARIS LYON NANTES LILLE BORDEAUX RENNES DIJON"},
    {"ON", kDutchNames, "BRUSSELS GHENT LIEGE BRUGES NAMUR"},
    {"LX", kFrenchNames, "LUXEMBOURG ESCH"},
    {"I IK IZ", kItalianNames, "ROME MILAN TURIN NAPLES BOLOGNA FLORENCE GENOA"},
    {"EA", kSpanishNames, "MADRID BARCELONA VALENCIA SEVILLE BILBAO MALAGA ZARAGOZA"},
    {"CT", kPortugueseNames, "LISBON PORTO BRAGA COIMBRA FARO"},
    {"PA PD", kDutchNames, "AMSTERDAM UTRECHT ROTTERDAM GRONINGEN LEIDEN EINDHOVEN"},
    {"OE", kGermanNames, "VIENNA GRAZ LINZ SALZBURG INNSBRUCK"},
    {"HB", kGermanNames, "ZURICH BERN BASEL GENEVA LUCERNE"},
    {"SP SQ", kWestSlavicNames, "WARSAW KRAKOW GDANSK POZNAN WROCLAW LODZ"},
    {"OK", kWestSlavicNames, "PRAGUE BRNO OSTRAVA PLZEN"},
    {"OM", kWestSlavicNames, "BRATISLAVA KOSICE NITRA ZILINA"},
    {"HA", kSouthEastEuropeNames, "BUDAPEST DEBRECEN SZEGED PECS GYOR"},
    {"YO", kSouthEastEuropeNames, "BUCHAREST CLUJ IASI TIMISOARA BRASOV"},
    {"LZ", kSouthEastEuropeNames, "SOFIA PLOVDIV VARNA BURGAS"},
    {"YU", kSouthEastEuropeNames, "BELGRADE NIS SUBOTICA NOVISAD"},
    {"9A", kSouthEastEuropeNames, "ZAGREB SPLIT RIJEKA OSIJEK"},
    {"S5", kSouthEastEuropeNames, "LJUBLJANA MARIBOR CELJE KRANJ"},
    {"E7", kSouthEastEuropeNames, "SARAJEVO MOSTAR TUZLA"},
    {"Z3", kSouthEastEuropeNames, "SKOPJE BITOLA OHRID"},
    {"UA RA R RW RZ", kEastSlavicNames, "MOSCOW KAZAN SAMARA TVER OMSK TOMSK PERM"},
    {"UR UT", kEastSlavicNames, "KYIV LVIV ODESA KHARKIV DNIPRO"},
    {"EW", kEastSlavicNames, "MINSK GOMEL BREST GRODNO"},
    {"UN", kEastSlavicNames, "ALMATY ASTANA KARAGANDA"},
    {"4L", kEastSlavicNames, "TBILISI BATUMI KUTAISI"},
    {"LY", kBalticNames, "VILNIUS KAUNAS KLAIPEDA"},
    {"YL", kBalticNames, "RIGA DAUGAVPILS LIEPAJA"},
    {"ES", kBalticNames, "TALLINN TARTU PARNU"},
    {"OH", kNordicNames, "HELSINKI TAMPERE TURKU OULU ESPOO"},
    {"SM", kNordicNames, "STOCKHOLM GOTEBORG MALMO UPPSALA LULEA"},
    {"LA", kNordicNames, "OSLO BERGEN TRONDHEIM STAVANGER TROMSO"},
    {"OZ", kNordicNames, "COPENHAGEN AARHUS ODENSE AALBORG"},
    {"TF", kNordicNames, "REYKJAVIK AKUREYRI"},
    {"SV", kEastMediterraneanNames, "ATHENS PATRAS VOLOS"},
    {"TA", kEastMediterraneanNames, "ISTANBUL ANKARA IZMIR"},
    {"4X 4Z", kEastMediterraneanNames, "HAIFA JERUSALEM ASHDOD"},
    {"5B", kEastMediterraneanNames, "NICOSIA LIMASSOL"},
    {"9H", kEnglishNames, "VALLETTA MOSTA"},
    {"JA JH JR", kJapaneseNames, "TOKYO OSAKA NAGOYA SAPPORO SENDAI KOBE KYOTO"},
    {"HL DS", kEastAsianNames, "SEOUL BUSAN DAEGU INCHEON"},
    {"BY BG BD", kEastAsianNames, "BEIJING SHANGHAI CHENGDU WUHAN"},
    {"BV", kEastAsianNames, "TAIPEI TAICHUNG"},
    {"YB YC", kSouthAsianNames, "JAKARTA BANDUNG SURABAYA"},
    {"DU", kSpanishNames, "MANILA CEBU DAVAO"},
    {"9M", kSouthAsianNames, "PENANG IPOH"},
    {"HS", kSouthAsianNames, "BANGKOK PATTAYA"},
    {"VU", kSouthAsianNames, "MUMBAI CHENNAI DELHI PUNE"},
    {"9V", kSouthAsianNames, "SINGAPORE"},
    {"A6", kArabicNames, "DUBAI SHARJAH"},
    {"A4", kArabicNames, "MUSCAT SALALAH"},
    {"HZ", kArabicNames, "RIYADH JEDDAH"},
    {"9K", kArabicNames, "KUWAIT"},
    {"VK", kEnglishNames, "SYDNEY PERTH ADELAIDE BRISBANE HOBART DARWIN"},
    {"ZL", kEnglishNames, "AUCKLAND DUNEDIN NELSON WELLINGTON"},
    {"PY PU", kPortugueseNames, "RECIFE SALVADOR CURITIBA BRASILIA NATAL"},
    {"LU", kSpanishNames, "CORDOBA ROSARIO MENDOZA"},
    {"CE", kSpanishNames, "SANTIAGO VALPARAISO"},
    {"CX", kSpanishNames, "MONTEVIDEO"},
    {"HK", kSpanishNames, "BOGOTA MEDELLIN CALI"},
    {"YV", kSpanishNames, "CARACAS MARACAIBO"},
    {"OA", kSpanishNames, "LIMA CUSCO AREQUIPA"},
    {"CO", kSpanishNames, "HAVANA MATANZAS"},
    {"ZS", kEnglishNames, "JOHANNESBURG PRETORIA DURBAN"},
};

// Returns views into the given text, not copies, so that text has to outlive the result. The
// constant lists do so for the whole run.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start < text.size();) {
        // After the last word find gives npos, which min turns into the text's size, so the last
        // word is cut like the others.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        // Two blanks in a row, or one at the start, give an empty stretch with end equal to start,
        // which is skipped. An empty text gives no words.
        if (end > start)
            words.push_back(text.substr(start, end - start));
        // Steps over the blank. After the last word this is one past the size, which ends the
        // loop.
        start = end + 1;
    }
    return words;
}

// Compares whole prefixes, not beginnings: "KH" finds the row of Honolulu and not the one that
// lists "K", and "DL1" finds nothing. The pointer leads into the constant table, so it stays
// valid; null means that no row lists the prefix.
const Country* CountryOf(std::string_view prefix) {
    for (const Country& country : kCountries) {
        const std::vector<std::string_view> prefixes = SplitWords(country.prefixes);
        if (std::find(prefixes.begin(), prefixes.end(), prefix) != prefixes.end())
            return &country;
    }
    return nullptr;
}

struct Rig {
    std::string_view model;
    // The usual power. DrawStation varies it for the 100 W rigs only, so a rig listed with 5 or 10
    // W is sent with just that figure.
    int watts;
};
constexpr Rig kRigs[] = {
    {"IC7300", 100}, {"IC7610", 100}, {"IC705", 10},  {"FT991A", 100}, {"FTDX10", 100},
    {"FT710", 100},  {"FT817", 5},    {"FT450", 100}, {"TS590", 100},  {"TS890", 100},
    {"TS520", 100},  {"KX3", 10},     {"KX2", 10},    {"HOMEBREW", 5},
};

// Some of these are two or three words long, so an over's length is known only once its fields are
// filled in.
constexpr std::string_view kAntennas[] = {
    "DIPOLE", "INVERTED V", "VERTICAL",  "3 EL YAGI", "EFHW",      "LOOP",
    "G5RV",   "WINDOM",     "LONG WIRE", "HEXBEAM",   "2 EL QUAD",
};

// Weather with the temperatures it comes with, in degrees Celsius.
struct Weather {
    std::string_view words;
    // Both ends can be drawn, and lowest must not be above highest.
    int lowest;
    int highest;
};
constexpr Weather kWeather[] = {
    {"SUNNY", 5, 35}, {"CLOUDY", -5, 25}, {"RAIN", 2, 25},    {"SNOW", -15, 1},
    {"FOG", -3, 15},  {"WINDY", -5, 25},  {"CLEAR", -10, 30}, {"OVERCAST", -5, 25},
};

// Reports as given in ragchews, the usual ones listed more than once; digits only.
constexpr std::string_view kReports[] = {"599", "599", "589", "579", "579", "569",
                                         "559", "559", "549", "449", "479", "339"};

constexpr std::string_view kGreetings[] = {"GM", "GA", "GE"};

// Both ends are included, hence the + 1: for SNOW, -15 to 1, there are 17 values, and a draw of 16
// gives 1. With highest below lowest the count would be zero or, made unsigned, a huge number.
int DrawBetween(std::mt19937_64& engine, int lowest, int highest) {
    return lowest +
           static_cast<int>(DrawBelow(engine, static_cast<std::uint64_t>(highest - lowest + 1)));
}

// One station of a QSO, and what it tells.
struct Station {
    // All fields are ready-made text, units included, such as "100W" or "12M", so that Fill can
    // put them in as they are. They are drawn once per station and so stay the same through all
    // its overs.
    std::string call;
    std::string name;
    std::string qth;
    std::string greeting;
    std::string report; // the one it gives its partner
    std::string rig;
    std::string watts;
    std::string antenna;
    std::string height;
    std::string weather;
    std::string temperature;
    std::string age;
    std::string since;
};

// The call comes from the given generator, everything else from the engine. The draws are made in
// a fixed order, so adding, dropping or moving one changes what the same seed gives from there on.
Station DrawStation(std::mt19937_64& engine, calls::CallsignGenerator& calls) {
    Station s;
    const Country* country = nullptr;
    calls::Callsign call;
    // Every prefix of the table has a country (a test holds to it); the loop is a guard.
    while (country == nullptr) {
        // The call's home is an index into the calls' prefix table, and the prefix found there
        // selects the country. The name and town therefore fit the call.
        call = calls.Draw();
        country = CountryOf(calls::PrefixTable()[call.home].prefix);
    }
    s.call = call.text;
    // The word list is a temporary, but the station's string takes its own copy of the drawn word
    // before the list goes away.
    s.name = DrawOne(engine, SplitWords(country->names));
    s.qth = DrawOne(engine, SplitWords(country->towns));
    s.greeting = DrawOne(engine, kGreetings);
    s.report = DrawOne(engine, kReports);
    const Rig& rig = DrawOne(engine, kRigs);
    s.rig = rig.model;
    // A 100 W rig now and then turned down, or driving an amplifier.
    int watts = rig.watts;
    // Three in four of these rigs stay at 100 W; the rest are split evenly, so one in eight sends
    // 50W and one in eight 500W. The second draw is made only when the first one hits.
    if (watts == 100 && DrawChance(engine, 1, 4))
        watts = DrawChance(engine, 1, 2) ? 50 : 500;
    s.watts = std::to_string(watts) + "W";
    s.antenna = DrawOne(engine, kAntennas);
    s.height = std::to_string(DrawBetween(engine, 5, 25)) + "M";
    const Weather& weather = DrawOne(engine, kWeather);
    s.weather = weather.words;
    // Drawn from the range of the weather just chosen, so that SNOW never comes with 30 degrees.
    const int degrees = DrawBetween(engine, weather.lowest, weather.highest);
    // The texts have no minus sign, so it is sent as a word: -7 becomes "MINUS 7C", two words,
    // while 0 becomes "0C".
    s.temperature =
        (degrees < 0 ? "MINUS " : "") + std::to_string(degrees < 0 ? -degrees : degrees) + "C";
    // Age and licence year are drawn independently. A station never sends both in one QSO, as each
    // phrasing in kAboutMe holds one of them at most and that part comes once per station.
    s.age = std::to_string(DrawBetween(engine, 18, 85));
    s.since = std::to_string(DrawBetween(engine, 1965, 2023));
    return s;
}

// A phrase's fields: {TO} the partner's call, {DE} the own call, {OP} the partner's name,
// the rest the sender's own.
std::string Fill(std::string_view phrase, const Station& self, const Station& partner) {
    // The table points at the stations' strings rather than copying them. Swapping self and
    // partner gives the same phrase as the other station would send it: "{TO} DE {DE}" turns from
    // "B DE A" into "A DE B".
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"{TO}", &partner.call},       {"{DE}", &self.call},   {"{OP}", &partner.name},
        {"{NAME}", &self.name},        {"{QTH}", &self.qth},   {"{GREET}", &self.greeting},
        {"{RST}", &self.report},       {"{RIG}", &self.rig},   {"{PWR}", &self.watts},
        {"{ANT}", &self.antenna},      {"{UP}", &self.height}, {"{WX}", &self.weather},
        {"{TEMP}", &self.temperature}, {"{AGE}", &self.age},   {"{SINCE}", &self.since},
    };
    std::string text;
    // One pass from left to right: at each place either a whole field is replaced or one character
    // is copied. Text put in for a field is not scanned again.
    for (std::size_t i = 0; i < phrase.size();) {
        bool filled = false;
        for (const auto& [key, value] : fields) {
            // Near the end substr gives fewer characters than the key has, which then just fails
            // to match, so no length check is needed. The closing brace is part of each key, so no
            // key is the beginning of another and their order does not matter.
            if (phrase.substr(i, key.size()) == key) {
                text += *value;
                i += key.size();
                filled = true;
                break;
            }
        }
        // A field missing from the table falls through here too and would be sent letter by letter
        // with its braces, which the trainer's texts do not allow. A new field therefore needs an
        // entry above.
        if (!filled)
            text += phrase[i++];
    }
    return text;
}

// One part of an over: its phrasings, and how often in four it is sent at all.
struct Part {
    // Only a view of the phrasings, so they must outlive the part; the arrays below are constants
    // and do.
    std::span<const std::string_view> phrasings;
    // The default sends the part in every over; 2 sends it in about half of them. The last part of
    // a list must keep the default, because MakeOver places its fillers before the last phrase.
    int inFour = 4;
};

// Three words that open each of the six overs, the partner's call first.
constexpr std::string_view kHeader[] = {"{TO} DE {DE}"};

// These say OM and not {OP}: the first over is sent before the partner has given a name. The
// replies in kThanksForReport can use {OP}, since the first over always contains the name part.
constexpr std::string_view kThanksForCall[] = {
    "{GREET} OM ES TNX FER CALL", "{GREET} DR OM ES TNX FER UR CALL", "R R {GREET} OM TNX FER CALL",
    "{GREET} ES TNX FER CALL OM"};
constexpr std::string_view kThanksForReport[] = {
    "R R {GREET} {OP} TNX FER RPRT", "R TNX {OP} FER QSO ES RPRT", "{GREET} {OP} TNX FER FB RPRT",
    "OK {OP} {GREET} ES TNX FER RPRT"};
// The report is the one the sender gives, not the one received. Report, name and town are sent two
// or three times over, and each repeat counts as a word of the over.
constexpr std::string_view kReport[] = {"UR RST IS {RST} {RST}", "UR RST {RST} {RST} {RST}",
                                        "UR RST HR IS {RST} {RST}", "RST {RST} {RST} FB SIGS"};
constexpr std::string_view kName[] = {"NAME HR IS {NAME} {NAME}", "MY NAME IS {NAME} {NAME}",
                                      "OP HR IS {NAME} {NAME}", "NAME {NAME} {NAME} {NAME}"};
constexpr std::string_view kQth[] = {"QTH IS {QTH} {QTH}", "MY QTH IS {QTH} {QTH}",
                                     "QTH HR {QTH} {QTH}", "QTH NR {QTH} {QTH}"};
constexpr std::string_view kFirstChat[] = {"FIRST QSO WID U", "NICE TO MEET U", "GUD SIGS HR TODAY",
                                           "BAND IS OPEN FB", "UR SIGS UP ES DOWN WID QSB"};
constexpr std::string_view kAsk[] = {"SO HW CPY", "HW CPY OM", "HW IS CPY", "SO HW"};
// Each phrasing ends in KN or K, which hands the turn to the partner, so this part has to come
// last in its over.
constexpr std::string_view kOverTurn[] = {"{TO} DE {DE} KN", "AR {TO} DE {DE} KN",
                                          "BK TO U {TO} DE {DE} K"};

constexpr std::string_view kInfoThanks[] = {"R R {OP} FB", "OK {OP} SOLID CPY",
                                            "R R TNX FER INFO {OP}", "ALL OK {OP} FB"};
constexpr std::string_view kRig[] = {"RIG IS {RIG} ES {PWR}", "RIG HR IS {RIG} RUNNING {PWR}",
                                     "MY RIG IS {RIG} AT {PWR}", "RIG {RIG} PWR {PWR}"};
// With a three-word antenna these grow by two words: "ANT IS 3 EL YAGI UP 12M" has seven.
constexpr std::string_view kAntenna[] = {"ANT IS {ANT} UP {UP}", "ANT HR {ANT} UP {UP}",
                                         "MY ANT IS {ANT} AT {UP}"};
constexpr std::string_view kWx[] = {"WX IS {WX} ES {TEMP}", "WX HR {WX} TEMP {TEMP}",
                                    "WX {WX} {TEMP}"};
// At most one of the two personal figures appears in each phrasing; see the draws in DrawStation.
constexpr std::string_view kAboutMe[] = {"AGE HR {AGE} YRS", "HAM SINCE {SINCE}",
                                         "LICENSED IN {SINCE}", "RETIRED HR"};

constexpr std::string_view kQsoThanks[] = {"OK {OP} TNX FER FB QSO",
                                           "R R {OP} MANY TNX FER NICE QSO",
                                           "TNX FER FB INFO ES QSO {OP}", "OK {OP} TNX FER CHAT"};
constexpr std::string_view kQsl[] = {"QSL SURE VIA BURO", "PSE QSL VIA BURO", "WL SEND MY QSL",
                                     "QSL OK"};
constexpr std::string_view kWishes[] = {"GUD LUCK ES GUD DX", "ENJOY UR DAY", "BEST WISHES",
                                        "HAVE A GUD WEEKEND"};
constexpr std::string_view kSeeYou[] = {"HPE CUL AGN", "CUL SN", "HPE TO MEET U AGN SN",
                                        "CUL ON THE BANDS"};
constexpr std::string_view k73[] = {"VY 73", "73 ES GL", "BEST 73", "73 TO U ES FAMILY"};
// All of these end in SK, the end of the contact, so they serve only the two closing overs.
constexpr std::string_view kClose[] = {"{TO} DE {DE} AR SK", "73 {TO} DE {DE} SK",
                                       "{TO} DE {DE} TU AR SK"};

// What an over says when its parts run short, before its last words.
constexpr std::string_view kFillers[] = {"TNX AGN", "ALL FB HR",     "VY FB", "QRM HR BUT OK",
                                         "GUD CPY", "BAND FB TODAY", "QSB HR"};

// The shortest closing over has 3 + 5 + 2 + 2 + 5 = 17 words, and all the fillers together add 18,
// so this length is always reached. The shortest station over has 23 words. The opening and the
// answer have at least 28 and never need a filler.
constexpr int kLeastOverWords = 25;

// Draws for each part whether it is sent and then which phrasing, fills it in for the sender, and
// pads the result if it is short. The parts keep their order in the list.
std::string MakeOver(std::mt19937_64& engine, std::span<const Part> parts, const Station& self,
                     const Station& partner) {
    std::vector<std::string> phrases;
    for (const Part& part : parts)
        if (DrawChance(engine, static_cast<std::uint64_t>(part.inFour), 4))
            phrases.push_back(Fill(DrawOne(engine, part.phrasings), self, partner));
    // Counts the filled-in phrases, because a field such as {ANT} or {TEMP} can be more than one
    // word. It refers to the list itself, so each call sees the fillers added so far.
    const auto wordCount = [&phrases] {
        std::size_t words = 0;
        for (const std::string& phrase : phrases)
            words += SplitWords(phrase).size();
        return words;
    };
    // Each filler once, in drawn order, until the over is long enough.
    std::vector<std::string_view> fillers(std::begin(kFillers), std::end(kFillers));
    // The count is taken anew after each filler. The longest filler has four words, so padding
    // stops at 28 words at the latest. The check for an empty list keeps the draw below from
    // having nothing to choose from.
    while (wordCount() < kLeastOverWords && !fillers.empty()) {
        const std::size_t pick = DrawBelow(engine, fillers.size());
        // Goes in just before the last phrase, so the over still ends with its turn-over or
        // sign-off. This needs at least one phrase in the list, which holds because every part
        // list ends with a part that is always sent.
        phrases.insert(phrases.end() - 1, std::string(fillers[pick]));
        // Taking the filler out of the list is what keeps it from being sent twice in one over.
        fillers.erase(fillers.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    std::string over;
    // The blank goes before every phrase but the first, so the over neither starts nor ends with
    // one.
    for (const std::string& phrase : phrases)
        over += (over.empty() ? "" : " ") + phrase;
    return over;
}

// Turns each char into one character of the same value. That is right for the plain ASCII of these
// texts; an accented letter in UTF-8 would come out as several wrong characters.
std::u32string Wide(std::string_view text) {
    return std::u32string(text.begin(), text.end());
}

} // namespace

// The engine's first two numbers seed the two call generators. Members are initialised in the
// order the class declares them, so engine_ must stay declared first, and swapping the two
// generators would change the texts of every seed.
QsoGenerator::QsoGenerator(std::uint64_t seed)
    : engine_(seed), calls_(engine_()), bandCalls_(engine_(), {.portable = true}) {}

std::u32string QsoGenerator::Over() {
    // At the start both sides are 0, so the first call draws a QSO; later this holds once the last
    // over has been given out.
    if (nextOver_ == running_.size()) {
        running_ = Qso();
        nextOver_ = 0;
    }
    return running_[nextOver_++];
}

// Leaves running_ and nextOver_ alone, which is why a QSO drawn here does not disturb the one
// Over() is in. It does advance the shared engine and calls, so it changes which QSO Over() starts
// next.
std::vector<std::u32string> QsoGenerator::Qso() {
    // A has called CQ and B answered: A sends the first full over.
    const Station a = DrawStation(engine_, calls_);
    Station b = DrawStation(engine_, calls_);
    // Draws the partner again until the calls differ, as a station cannot work itself. Names and
    // towns may still be alike.
    while (b.call == a.call)
        b = DrawStation(engine_, calls_);
    // The four lists fix what each over says and in what order. Each begins with the header and
    // ends with a part that is always sent.
    const Part opening[] = {{kHeader}, {kThanksForCall}, {kReport}, {kName},
                            {kQth},    {kFirstChat, 2},  {kAsk},    {kOverTurn}};
    const Part answer[] = {{kHeader}, {kThanksForReport}, {kReport}, {kName},
                           {kQth},    {kFirstChat, 2},    {kAsk},    {kOverTurn}};
    // Used for both stations. The question how it was copied is left out one time in four here,
    // while the first overs always ask it.
    const Part station[] = {{kHeader}, {kInfoThanks}, {kRig},    {kAntenna},
                            {kWx},     {kAboutMe, 2}, {kAsk, 3}, {kOverTurn}};
    const Part closing[] = {{kHeader}, {kQsoThanks}, {kQsl, 2}, {kWishes, 2},
                            {kSeeYou}, {k73},        {kClose}};
    std::vector<std::u32string> overs;
    // The stations swap the roles of sender and partner from over to over. The number of overs has
    // to agree with kOversPerQso, and their order also fixes the order of the draws.
    overs.push_back(Wide(MakeOver(engine_, opening, a, b)));
    overs.push_back(Wide(MakeOver(engine_, answer, b, a)));
    overs.push_back(Wide(MakeOver(engine_, station, a, b)));
    overs.push_back(Wide(MakeOver(engine_, station, b, a)));
    overs.push_back(Wide(MakeOver(engine_, closing, a, b)));
    overs.push_back(Wide(MakeOver(engine_, closing, b, a)));
    return overs;
}

std::u32string QsoGenerator::Words(int n) {
    // A negative n becomes 0 and gives an empty text, yet a whole QSO is still drawn and the
    // engine moves on.
    const auto wanted = static_cast<std::size_t>(std::clamp(n, 0, kMaxQsoWords));
    std::u32string text;
    // Counts across the overs, so the text can run from one over into the next. Six overs of at
    // least 25 words make 150, well above the 50 allowed.
    std::size_t words = 0;
    // One QSO holds far more than kMaxQsoWords words.
    for (const std::u32string& over : Qso()) {
        // Takes each stretch up to the next blank as a word, which relies on the overs having
        // single blanks only. With n = 3 the result is just the header, "B DE A".
        for (std::size_t start = 0; start < over.size() && words < wanted;) {
            const std::size_t end = std::min(over.find(U' ', start), over.size());
            // Tests the whole text rather than the current over, so the first word of a later over
            // is set off by a blank too.
            if (!text.empty())
                text += U' ';
            text.append(over, start, end - start);
            ++words;
            start = end + 1;
        }
    }
    return text;
}

std::u32string QsoGenerator::BandText() {
    // Both calls are drawn whatever the phrase turns out to need, even for "QRL", so each band
    // text uses up two. They come from a generator of their own and leave the calls of the QSOs
    // alone.
    const std::string call = bandCalls_.Next();
    const std::string other = bandCalls_.Next();
    // Only {TO} and {DE} may be used here. The two stations below have nothing but a call, and any
    // other field would be filled with an empty string.
    constexpr std::string_view kTexts[] = {
        "CQ CQ CQ DE {DE} {DE} {DE} K",
        "CQ CQ CQ DE {DE} {DE} K",
        "CQ CQ DE {DE} {DE} PSE K",
        "CQ DX CQ DX DE {DE} {DE} K",
        "CQ TEST {DE} {DE} TEST",
        "QRL",
        "QRL QRL",
        "QRL DE {DE}",
        "{TO} DE {DE} K",
        "{TO} {TO} DE {DE} {DE} K",
        "QRZ DE {DE} K",
        "PSE QSY QSY",
    };
    Station self;
    self.call = call;
    Station partner;
    partner.call = other;
    return Wide(Fill(DrawOne(engine_, kTexts), self, partner));
}

// The views point into the constant table, so the caller may keep them.
std::vector<std::string_view> TownsOf(std::string_view prefix) {
    const Country* country = CountryOf(prefix);
    return country == nullptr ? std::vector<std::string_view>{} : SplitWords(country->towns);
}

} // namespace kelvo
