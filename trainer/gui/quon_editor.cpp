// What the keyboard, the transmission and the training ask of the main window: its layout
// label, its sign picture and its editor. What is shown at a point of the sound waits for
// the audio clock to reach it.
#include "gui/quon.h"

#include "gui/main_window_accessibility.h"

#include "ui/message_box.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace kelvo {

Layout TFKelvo::currentLayout() const {
    return LRL->text() == QLatin1String("Rus") ? Layout::Rus : Layout::Lat;
}

void TFKelvo::setLayout(Layout layout) {
    const std::string_view caption = LayoutCaption(layout);
    setLabel(LRL, QString::fromLatin1(caption.data(), static_cast<int>(caption.size())));
}

void TFKelvo::setSignPicture(const std::string& picture, Key key, Layout layout) {
    // Shown, and spoken, when the sound reaches this point, not when it is rendered ahead.
    queue_.atEnd([this, caption = QString::fromStdString(picture), key, layout] {
        setLabel(LMGr, caption);
        accessibility().signSounded(key, layout);
    });
}

const std::u32string& TFKelvo::editorLines() const {
    if (walkedStale_) {
        walked_.clear();
        for (QTextBlock block = REdit->document()->begin(); block.isValid(); block = block.next()) {
            // A line break inside a paragraph (Shift+Enter) ends a line as well.
            for (char32_t c : block.text().toStdU32String()) {
                if (c == U'\u2028')
                    walked_ += U"\r\n";
                else
                    walked_ += c;
            }
            walked_ += U"\r\n";
        }
        walkedStale_ = false;
    }
    return walked_;
}

const std::u32string& TFKelvo::walkedText() {
    return editorLines();
}

std::size_t TFKelvo::editorTextLength() const {
    return editorLines().size() - 2; // no line break after the last line
}

std::optional<char32_t> TFKelvo::lastEditorCharacter() const {
    const std::u32string& walked = editorLines();
    if (walked.size() <= 2)
        return std::nullopt;
    return walked[walked.size() - 3];
}

// Inside a run, which has its turn already: the key's action sounds at once.
void TFKelvo::runButton(Key key) {
    actions_.Click(key);
}

void TFKelvo::wordGap() {
    keyer_.CQClick();
}

void TFKelvo::reportTooShort(const std::string& message) {
    ui::ShowMessageBox(this, ui::MessageIcon::Stop, QStringLiteral("Error"),
                       QString::fromStdString(message));
}

bool TFKelvo::editorIsGrey() const {
    return REdit->palette().color(QPalette::Base) == palette().color(QPalette::Button);
}

void TFKelvo::setEditorGrey(bool grey) {
    QPalette p = REdit->palette();
    p.setColor(QPalette::Base, palette().color(grey ? QPalette::Button : QPalette::Base));
    REdit->setPalette(p);
}

void TFKelvo::emptyEditor() {
    // One edit, so Ctrl+Z brings back what the "#" rule or a training run removed.
    QTextCursor cursor(REdit->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    appendJoins_ = cursor.hasSelection(); // an empty editor makes no edit to join
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

void TFKelvo::appendToEditor(char32_t c) {
    // Written once its sign has been heard.
    queue_.atEnd([this, c] { writeToEditor(c); });
}

void TFKelvo::writeToEditor(char32_t c) {
    // Joined to the emptying before it: one Ctrl+Z undoes the whole run.
    QTextCursor cursor(REdit->document());
    cursor.movePosition(QTextCursor::End);
    if (appendJoins_)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    cursor.insertText(QString::fromUcs4(&c, 1));
    cursor.endEditBlock();
    appendJoins_ = true;
}

} // namespace kelvo
