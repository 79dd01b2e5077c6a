// The editor's document and the plain content model, converted both ways.
#include "rtf/text_document.h"

#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace kelvo::rtf {

namespace {

// Images and the edges of tables and frames stand in the text as markers, not as text.
bool IsMarker(char32_t c) {
    return c == QChar::ObjectReplacementCharacter || c == 0xFDD0 || c == 0xFDD1;
}

CharFormat ToCharFormat(const QTextCharFormat& format) {
    CharFormat result;
    result.bold = format.fontWeight() >= QFont::DemiBold;
    result.italic = format.fontItalic();
    result.underline = format.fontUnderline();
    const double points = format.fontPointSize();
    if (points > 0)
        result.halfPoints = std::clamp(int(std::lround(points * 2)), 1, kMaxHalfPoints);
    return result;
}

// Only what the model holds is set; everything else comes from the editor.
QTextCharFormat ToQtFormat(const CharFormat& format) {
    QTextCharFormat result;
    if (format.bold)
        result.setFontWeight(QFont::Bold);
    if (format.italic)
        result.setFontItalic(true);
    if (format.underline)
        result.setFontUnderline(true);
    if (format.halfPoints > 0)
        result.setFontPointSize(format.halfPoints / 2.0);
    return result;
}

} // namespace

RichText FromDocument(const QTextDocument& document) {
    RichText result;
    result.paragraphs.clear();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph& paragraph = result.paragraphs.emplace_back();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            std::u32string text;
            for (const char32_t c : fragment.text().toStdU32String()) {
                if (!IsMarker(c))
                    text.push_back(c);
            }
            paragraph.Append(text, ToCharFormat(fragment.charFormat()));
        }
    }
    if (result.paragraphs.empty())
        result.paragraphs.emplace_back();
    return result;
}

void ToDocument(const RichText& text, QTextDocument& document) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // The first block outlives the removal: forget its old formats too.
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    bool first = true;
    for (const Paragraph& paragraph : text.paragraphs) {
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        for (const Run& run : paragraph.runs) {
            cursor.insertText(QString::fromUcs4(run.text.data(), qsizetype(run.text.size())),
                              ToQtFormat(run.format));
        }
    }
    cursor.endEditBlock();
}

} // namespace kelvo::rtf
