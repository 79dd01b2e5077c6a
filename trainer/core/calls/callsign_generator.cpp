// Realistic amateur callsigns, drawn by how often their prefixes are heard on the air.
#include "calls/callsign_generator.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kelvo::calls {
namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Letters before the area digit (the prefix, with a US second letter) and after it.
struct CallForm {
    int before;
    int after;
    int weight;
};

// Our estimate of how the forms share each style's calls: long suffixes are what most
// licences get, short ones are older or sought after.
std::span<const CallForm> FormsOf(CallStyle style) {
    static constexpr CallForm kLetter[] = {{1, 2, 20}, {1, 3, 80}};
    static constexpr CallForm kPair[] = {{2, 1, 5}, {2, 2, 35}, {2, 3, 60}};
    static constexpr CallForm kUsKW[] = {{1, 2, 6}, {1, 3, 40}, {2, 1, 2}, {2, 2, 12}, {2, 3, 40}};
    static constexpr CallForm kUsN[] = {{1, 2, 10}, {1, 3, 70}, {2, 1, 4}, {2, 2, 16}};
    static constexpr CallForm kUsA[] = {{2, 1, 15}, {2, 2, 85}};
    switch (style) {
    case CallStyle::Letter:
        return kLetter;
    case CallStyle::Pair:
        return kPair;
    case CallStyle::UsKW:
        return kUsKW;
    case CallStyle::UsN:
        return kUsN;
    case CallStyle::UsA:
        return kUsA;
    }
    return kPair;
}

const CallForm& DrawForm(std::mt19937_64& engine, CallStyle style) {
    const std::span<const CallForm> forms = FormsOf(style);
    int total = 0;
    for (const CallForm& form : forms)
        total += form.weight;
    auto point = static_cast<int>(DrawBelow(engine, static_cast<std::uint64_t>(total)));
    for (const CallForm& form : forms) {
        if (point < form.weight)
            return form;
        point -= form.weight;
    }
    return forms.back();
}

bool IsUs(CallStyle style) {
    return style == CallStyle::UsKW || style == CallStyle::UsN || style == CallStyle::UsA;
}

std::vector<int> TableWeights() {
    std::vector<int> weights;
    for (const PrefixWeight& entry : PrefixTable())
        weights.push_back(entry.weight);
    return weights;
}

bool IsLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Countries that hold a whole letter (B China, F France, G and M the UK, I Italy, K N W
// the US, R Russia) have no letter-digit prefixes: in "K12ABC" the "K1" is no prefix.
constexpr std::string_view kWholeLetterCountries = "BFGIKMNRW";

// ITU prefix forms; Q is kept for Q-codes and 0 and 1 start no call.
bool IsPrefix(std::string_view p) {
    if (p.empty() || p.size() > 2 || p[0] == 'Q' || p[0] == '0' || p[0] == '1')
        return false;
    if (p.size() == 1)
        return IsLetter(p[0]);
    if (IsLetter(p[0]) && IsLetter(p[1]))
        return true;
    if (IsLetter(p[0]) && IsDigit(p[1]))
        return kWholeLetterCountries.find(p[0]) == std::string_view::npos;
    return IsDigit(p[0]) && IsLetter(p[1]);
}

bool IsBaseCall(std::string_view call) {
    const std::size_t digit = call.find_last_of("0123456789");
    if (digit == std::string_view::npos)
        return false;
    const std::string_view suffix = call.substr(digit + 1);
    return IsPrefix(call.substr(0, digit)) && !suffix.empty() && suffix.size() <= 3 &&
           std::all_of(suffix.begin(), suffix.end(), IsLetter);
}

// "DL", "F", "EA8", "W4", "S5": where a visiting operator signs from.
bool IsHostPrefix(std::string_view host) {
    return IsPrefix(host) ||
           (host.size() >= 2 && IsDigit(host.back()) && IsPrefix(host.substr(0, host.size() - 1)));
}

bool IsPortablePart(std::string_view part) {
    return part == "P" || part == "M" || part == "QRP" || (part.size() == 1 && IsDigit(part[0]));
}

} // namespace

CallsignGenerator::CallsignGenerator(std::uint64_t seed, CallsignOptions options)
    : engine_(seed), options_(options), prefixes_(TableWeights()) {}

Callsign CallsignGenerator::Draw() {
    const std::size_t home = prefixes_.Draw(engine_);
    std::string text = HomeCall(PrefixTable()[home]);
    // About one call in eight is portable when asked for: enough to be met often in a
    // run of 50, few enough that plain calls stay the rule, as on the air.
    if (options_.portable && DrawChance(engine_, 1, 8)) {
        const std::uint64_t kind = DrawBelow(engine_, 20);
        if (kind < 8)
            text += "/P";
        else if (kind < 12)
            text += "/M";
        else if (kind < 15)
            text += "/QRP";
        else
            text = HostPrefix(home) + "/" + text;
    }
    return {std::move(text), home};
}

std::string CallsignGenerator::HomeCall(const PrefixWeight& entry) {
    const CallForm& form = DrawForm(engine_, entry.style);
    std::string call(entry.prefix);
    if (static_cast<int>(call.size()) < form.before)
        call +=
            DrawOne(engine_, entry.style == CallStyle::UsA ? kUsASecondLetters : kUsSecondLetters);
    // A prefix that ends in a digit (S5, A6) is still followed by the area digit: S51ABC.
    call += DrawOne(engine_, entry.digits);
    for (int i = 0; i < form.after; ++i)
        call += DrawOne(engine_, kLetters);
    return call;
}

std::string CallsignGenerator::HostPrefix(std::size_t home) {
    const std::span<const PrefixWeight> table = PrefixTable();
    for (;;) {
        const std::size_t host = prefixes_.Draw(engine_);
        const PrefixWeight& entry = table[host];
        // Another country, and a prefix that stands alone (AA to AL do not).
        if (entry.country == table[home].country || entry.style == CallStyle::UsA)
            continue;
        std::string prefix(entry.prefix);
        // US hosts always name their area (W4/), prefixes heard with one digit only
        // always carry it (HB9/, KL7/), others now and then (EA8/ or EA/).
        if (IsLetter(prefix.back()) &&
            (IsUs(entry.style) || entry.digits.size() == 1 || DrawChance(engine_, 1, 2)))
            prefix += DrawOne(engine_, entry.digits);
        return prefix;
    }
}

bool IsCallsign(std::string_view text) {
    std::array<std::string_view, 3> parts;
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        if (count == parts.size())
            return false;
        const std::size_t slash = text.find('/', start);
        parts[count++] = text.substr(start, slash - start);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    switch (count) {
    case 1:
        return IsBaseCall(parts[0]);
    case 2:
        return (IsBaseCall(parts[0]) && IsPortablePart(parts[1])) ||
               (IsHostPrefix(parts[0]) && IsBaseCall(parts[1]));
    default:
        return IsHostPrefix(parts[0]) && IsBaseCall(parts[1]) && IsPortablePart(parts[2]);
    }
}

} // namespace kelvo::calls
