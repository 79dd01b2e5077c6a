// The editor's document and the content model, both ways, and loading as one undo step.
#include "rich_text_markup.h"
#include "rtf/text_document.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kelvo::rtf {
namespace {

using test::Dump;
using test::Markup;

class DocumentRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(DocumentRoundTrip, GivesTheSameText) {
    const RichText original = Markup(GetParam());
    QTextDocument document;
    ToDocument(original, document);
    EXPECT_EQ(FromDocument(document), original);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentRoundTrip,
                         testing::Values("", "Привет, мир! Ёлка, ёж, №5",
                                         "plain [b|bold] [i|italic] [u|under] [b i u s28|all]",
                                         "[s40|big] normal [s17|odd size]", "one\n\nthree\n", "\n",
                                         "tab\there\u2028next line", "😀 [b|𝄞] ä α"));

// Writes text at the end with a format made as the editor's buttons make it.
void Type(QTextDocument& document, const QString& text, const QTextCharFormat& format) {
    // A new cursor stands at the start of the document, so it has to be moved to the end or each
    // call would put its text before the earlier ones.
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, format);
}

TEST(TextDocument, ReadsFormatsAsTheEditorSetsThem) {
    QTextDocument document;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat semiBold;
    semiBold.setFontWeight(QFont::DemiBold);
    QTextCharFormat medium;
    medium.setFontWeight(QFont::Medium);
    QTextCharFormat italicUnderline;
    italicUnderline.setFontItalic(true);
    italicUnderline.setFontUnderline(true);
    QTextCharFormat size;
    size.setFontPointSize(10.5);
    Type(document, "a", QTextCharFormat());
    Type(document, "b", bold);
    Type(document, "c", semiBold);
    Type(document, "d", medium);
    Type(document, "e", italicUnderline);
    Type(document, "f", size);
    // DemiBold counts as bold and Medium does not, and neighbours with the same format join: "b"
    // and "c" become one run [b|bc], while "d" is plain. Sizes are in half points, so 10.5 becomes
    // s21.
    EXPECT_EQ(Dump(FromDocument(document)), "a[b|bc]d[i u|e][s21|f]");
}

TEST(TextDocument, LoadingIsOneUndoStep) {
    QTextDocument document;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    Type(document, "old ", QTextCharFormat());
    Type(document, "text", bold);
    // Taken as content with formats, because comparing plain text after the undo would miss a lost
    // bold.
    const RichText before = FromDocument(document);

    ToDocument(Markup("new\n[i|lines]"), document);
    EXPECT_EQ(document.toPlainText(), "new\nlines");

    // One undo takes the whole load back, formats too.
    document.undo();
    EXPECT_EQ(FromDocument(document), before);
    document.redo();
    EXPECT_EQ(Dump(FromDocument(document)), "new\n[i|lines]");
}

TEST(TextDocument, LoadingForgetsTheOldFormats) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    cursor.setBlockFormat(centred);
    QTextCharFormat big;
    big.setFontPointSize(30);
    big.setFontWeight(QFont::Bold);
    cursor.insertText("old", big);

    // The new text starts with an empty paragraph on purpose: it has no characters to carry a
    // format, so leftovers of the old centred, bold, 30 point text would show up in its block or
    // typing format.
    ToDocument(Markup("\nx"), document);
    EXPECT_EQ(Dump(FromDocument(document)), "\nx");
    EXPECT_NE(document.begin().blockFormat().alignment(), Qt::AlignCenter);
    // Typing into the empty first paragraph is not bold and big either.
    QTextCursor typing(&document);
    // The cursor is at position 0, inside the empty paragraph, and insertText without a format
    // takes the one in force there.
    typing.insertText("typed");
    EXPECT_EQ(Dump(FromDocument(document)), "typed\nx");
}

TEST(TextDocument, ImagesAreNoText) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("a");
    QTextImageFormat image;
    image.setName("picture.png");
    cursor.insertImage(image);
    cursor.insertText("b");
    // Qt keeps an inline image as an object replacement character in the block's text, so the
    // reader has to drop it for "a" and "b" to meet.
    EXPECT_EQ(Dump(FromDocument(document)), "ab");
}

} // namespace
} // namespace kelvo::rtf
