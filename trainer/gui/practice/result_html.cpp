// A checked text as the practice windows show it: every character marked in colour and
// in words of the legend, so it reads without colour.
#include "gui/practice/result_html.h"

namespace kelvo {

namespace {

// Turns a checked result into one HTML paragraph. ResultHtml walks the groups in order and
// MarkHtml wraps each character in a span whose colour and signs depend on its mark. The Html
// helpers escape the text on the way, so a < or & in it shows as itself and does not break the
// markup.
QString Html(std::u32string_view text) {
    return FromU32(text).toHtmlEscaped();
}

QString Html(char32_t c) {
    const char32_t shown = ShownCharacter(c);
    return Html({&shown, 1});
}

} // namespace

QString FromU32(std::u32string_view text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

QString MarkHtml(const MarkedCharacter& m) {
    switch (m.mark) {
    case Mark::Right:
        return QStringLiteral("<span style=\"color:#1b7a2e\">%1</span>").arg(Html(m.sent));
    case Mark::Wrong:
        // With K sent and R copied this shows R struck through, a slash and a bold K.
        return QStringLiteral("<span style=\"color:#c0262d\"><s>%1</s>/<b>%2</b></span>")
            .arg(Html(m.copied), Html(m.sent));
    case Mark::Missed:
        return QStringLiteral("<span style=\"color:#a85a00\">[<b>%1</b>]</span>").arg(Html(m.sent));
    case Mark::Extra:
        // The span for an extra character is returned after the switch, so a value outside the
        // four marks gets a result too.
        break;
    }
    return QStringLiteral("<span style=\"color:#2552b5\">+%1</span>").arg(Html(m.copied));
}

QString ResultHtml(const PracticeResult& result) {
    QString html;
    for (const CheckedGroup& group : result.groups) {
        for (const MarkedCharacter& mark : group.marks)
            html += MarkHtml(mark);
        switch (group.blankAfter) {
        case Mark::Missed:
            // A missed blank is marked like a sent character that was not copied; the 0 stands in
            // the copied place, which MarkHtml does not read for this mark.
            html += MarkHtml({Mark::Missed, U' ', 0});
            break;
        case Mark::Extra:
            html += MarkHtml({Mark::Extra, 0, U' '});
            break;
        default:
            // The &nbsp; between two ordinary spaces widens the gap, as HTML would fold plain
            // spaces into one, and the line can still break there.
            html += QStringLiteral(" &nbsp; ");
        }
    }
    return QStringLiteral("<p style=\"line-height:150%\">%1</p>").arg(html);
}

} // namespace kelvo
