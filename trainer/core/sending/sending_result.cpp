// What "Check" shows of a keying: the decoded text, its marks, the timing, the advice, the strips.
#include "sending/sending_result.h"

#include "sending/sending_check.h"

namespace kelvo {

SendingResult ResultOf(const KeyingSession& session, std::u32string_view target) {
    const MorseDecoder& decoder = session.decoder();
    const Layout layout = decoder.layout();
    SendingResult result;
    auto characters = decoder.Characters();
    // The pause before Check reads as a word space: it ends the text and is no part of it.
    while (!characters.empty() && characters.back().code.empty())
        characters.pop_back();
    result.shown = ShownText(characters);
    result.scored = ScoredText(characters);
    const std::vector<KeyedElement> elements =
        target.empty() ? decoder.Elements() : MeantAs(decoder.Elements(), target, layout);
    if (!target.empty())
        result.check = CheckSending(target, result.scored, layout);
    result.figures = AnalyseTiming(elements, decoder.Dot());
    result.advice = TimingAdvice(result.figures);
    result.keyed = KeyingOf(elements);
    if (result.figures.dot > KeyTime{0})
        result.ideal =
            KeyingOf(IdealElements(target.empty() ? std::u32string_view(result.scored) : target,
                                   layout, result.figures.dot));
    return result;
}

SendingRecord RecordOf(const SendingResult& result, std::string time, SendingMode mode,
                       std::optional<SendingSource> source, const KeyingOptions& options,
                       std::u32string_view target) {
    SendingRecord record;
    record.time = std::move(time);
    record.mode = mode;
    record.source = mode == SendingMode::Free ? std::nullopt : source;
    record.key = options.key;
    record.layout = options.layout;
    record.target = mode == SendingMode::Free ? U"" : std::u32string(target);
    record.decoded = result.shown;
    if (mode != SendingMode::Free)
        record.accuracy = result.check ? 100 * result.check->accuracy() : 0.0;
    SetTiming(record, result.figures);
    return record;
}

} // namespace kelvo
