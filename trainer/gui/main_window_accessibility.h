// The main window as a screen reader meets it: names and descriptions of its controls, sign
// keys that follow the layout, bars that read the figures the window shows, spoken signs.
#pragma once

#include "code/code_book.h"

#include <QAccessible>
#include <QObject>
#include <QString>

#include <optional>

class QAction;

namespace kelvo {

class TFKelvo;

class MainWindowAccessibility : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // Names the window's controls and adds "Speak signs" to the Help menu.
    explicit MainWindowAccessibility(TFKelvo& window);
    ~MainWindowAccessibility() override;

    // The sign keys take the names and descriptions of the layout; the layout label and
    // switch say which it is.
    void showLayout(Layout layout);

    // To be called the moment a key's sign sounds: the sign picture gets its words, and
    // while "Speak signs" is on the sign is spoken ("A: dot dash").
    void signSounded(Key key, Layout layout);

    // Speaks a status that no focused control shows ("stopped").
    void announce(const QString& text);

    // On by default while a screen reader is running; the user's choice once made.
    bool speakSigns() const;
    QAction* MHSpeakSigns;

private:
    void accessibilityActiveChanged(bool active) override;
    void nameControls();
    void giveBarsTheirFigures();

    TFKelvo& w_;
    bool screenReader_; // accessibility is on: a screen reader or the like listens
    std::optional<bool> speakSignsChosen_;
};

} // namespace kelvo
