// The copy practice in words, for screen readers: a checked copy, and what the progress
// charts show, as a summary and as the rows of a table.
#include "practice/practice_speech.h"

#include "band/band_conditions.h"
#include "code/key_speech.h"
#include "practice/practice_history.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

std::string Spoken(char32_t c) {
    return SpokenCharacter(c);
}

// The separator goes only between parts, so nothing follows the last one.
std::string Join(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

// A missed character has no copied side and an extra one no sent side, so each case reads only the
// side that exists. ResultInWords leaves right characters out before calling this.
std::string MarkInWords(const MarkedCharacter& m) {
    switch (m.mark) {
    case Mark::Right:
        break;
    case Mark::Wrong:
        return Spoken(m.sent) + " copied as " + Spoken(m.copied);
    case Mark::Missed:
        return Spoken(m.sent) + " missed";
    case Mark::Extra:
        return "extra " + Spoken(m.copied);
    }
    return Spoken(m.sent) + " right";
}

} // namespace

// Rounded for reading only; SuggestedLesson compares the unrounded values.
std::string PercentText(double percent) {
    return std::to_string(std::lround(percent)) + "%";
}

std::string RunsSummary(const std::vector<double>& values, std::string_view measure,
                        bool lowerIsBetter) {
    if (values.empty())
        return "No checked runs yet";
    const std::string over = std::string(measure) + " over ";
    // With one run, last and best would be the same number, so it is said once.
    if (values.size() == 1)
        return over + "1 run: " + PercentText(values.front());
    // The list is not empty here, so the iterator can be dereferenced below.
    const auto best = lowerIsBetter ? std::min_element(values.begin(), values.end())
                                    : std::max_element(values.begin(), values.end());
    return over + std::to_string(values.size()) + " runs: last " + PercentText(values.back()) +
           ", best " + PercentText(*best);
}

std::string CharactersSummary(const std::vector<CharacterAccuracy>& characters) {
    if (characters.empty())
        return "No characters";
    // Only characters with a value are kept, so the sort and item() can dereference accuracy
    // without a test.
    std::vector<CharacterAccuracy> heard;
    for (const CharacterAccuracy& c : characters)
        if (c.accuracy)
            heard.push_back(c);
    const std::size_t unheard = characters.size() - heard.size();
    if (heard.empty())
        return "None of the " + std::to_string(characters.size()) + " characters heard yet";
    // Weakest first, so the best is at the back. The sort is stable: characters with equal
    // accuracy stay in the order they came in.
    std::stable_sort(heard.begin(), heard.end(),
                     [](const auto& a, const auto& b) { return *a.accuracy < *b.accuracy; });
    auto item = [](const CharacterAccuracy& c) {
        return Spoken(c.character) + " " + PercentText(*c.accuracy);
    };
    std::vector<std::string> parts;
    constexpr std::size_t kWeakest = 3;
    // Up to four characters are all listed, since three weakest and one best would name every one
    // of them anyway. From five on the middle is left out: with A 50%, B 60%, C 70%, D 80% and E
    // 90%, D goes unmentioned.
    if (heard.size() <= kWeakest + 1) {
        std::vector<std::string> all;
        for (const CharacterAccuracy& c : heard)
            all.push_back(item(c));
        parts.push_back(Join(all, ", "));
    } else {
        std::vector<std::string> weakest;
        for (std::size_t i = 0; i < kWeakest; ++i)
            weakest.push_back(item(heard[i]));
        parts.push_back("weakest " + Join(weakest, ", "));
        parts.push_back("best " + item(heard.back()));
    }
    // Added in both cases, and left out when every character has been heard.
    if (unheard > 0)
        parts.push_back(std::to_string(unheard) + " not heard yet");
    return "Accuracy per character: " + Join(parts, "; ");
}

std::vector<TableRow> RunRows(const std::vector<double>& accuracy) {
    std::vector<TableRow> rows;
    for (std::size_t i = 0; i < accuracy.size(); ++i) {
        // Runs are numbered from 1 within the series given, not by their place in the history
        // file.
        const std::string run = std::to_string(i + 1);
        rows.push_back({run, run, PercentText(accuracy[i])});
    }
    return rows;
}

std::vector<TableRow> CharacterRows(const std::vector<CharacterAccuracy>& characters) {
    std::vector<TableRow> rows;
    // The braces make a view of the single character inside c, which outlives the call.
    for (const CharacterAccuracy& c : characters)
        rows.push_back({ToUtf8({&c.character, 1}), Spoken(c.character),
                        c.accuracy ? PercentText(*c.accuracy) : "not heard yet"});
    return rows;
}

std::string SnrRunsSummary(const std::vector<double>& snrDb) {
    if (snrDb.empty())
        return "No ladder runs yet";
    // The series holds doubles, while SnrText is given whole decibels, so values are rounded
    // first.
    auto text = [](double snr) { return band::SnrText(static_cast<int>(std::lround(snr))); };
    if (snrDb.size() == 1)
        return "S/N over 1 ladder run: " + text(snrDb.front());
    // A lower S/N is the harder copy, so the minimum stands where RunsSummary would name the best.
    return "S/N over " + std::to_string(snrDb.size()) + " ladder runs: last " + text(snrDb.back()) +
           ", lowest " + text(*std::min_element(snrDb.begin(), snrDb.end()));
}

std::vector<TableRow> SnrRows(const std::vector<double>& snrDb) {
    std::vector<TableRow> rows;
    for (std::size_t i = 0; i < snrDb.size(); ++i) {
        const std::string run = std::to_string(i + 1);
        rows.push_back({run, run, band::SnrText(static_cast<int>(std::lround(snrDb[i])))});
    }
    return rows;
}

std::string SnrScoreText(int snrDb) {
    return "At S/N " + band::SnrInBandwidth(snrDb) + ".";
}

// The sign is a word, as a speech engine may skip the character: 4 gives "plus 4 decibels", -1
// gives "minus 1 decibel", and 0 has no sign.
std::string SnrScoreSpoken(int snrDb) {
    const std::string sign = snrDb > 0 ? "plus " : snrDb < 0 ? "minus " : "";
    const int size = snrDb < 0 ? -snrDb : snrDb;
    return "At a signal-to-noise ratio of " + sign + std::to_string(size) +
           (size == 1 ? " decibel" : " decibels") + " in " +
           std::to_string(static_cast<int>(band::kSnrBandwidthHz)) + " hertz.";
}

// Goes through the groups in the order of the check; a result without groups gives an empty text.
std::string ResultInWords(const PracticeResult& result) {
    std::vector<std::string> groups;
    int number = 0;
    for (const CheckedGroup& group : result.groups) {
        // A group with nothing sent was typed in addition. It takes no number, so the numbers of
        // the later groups still match their places in what was sent.
        if (group.sent.empty()) {
            groups.push_back("Extra group " + ToUtf8(group.copied));
            continue;
        }
        std::vector<std::string> errors;
        for (const MarkedCharacter& m : group.marks)
            if (m.mark != Mark::Right)
                errors.push_back(MarkInWords(m));
        // The number goes up only here, and the first sent group is 1. Only errors are spelled
        // out, in the order of the marks, so a group without any reads "all right".
        groups.push_back("Group " + std::to_string(++number) + " " + ToUtf8(group.sent) + ": " +
                         (errors.empty() ? "all right" : Join(errors, ", ")));
    }
    return Join(groups, ". ");
}

} // namespace kelvo
