// UHelp: the Help window, the Russian help text in a scrollable list.
#pragma once

#include <QDialog>

class QListWidget;

namespace kelvo {

class TFHelp : public QDialog {
    Q_OBJECT

public:
    explicit TFHelp(QWidget* parent = nullptr);

    // Shows the window modally, as the menu does, and returns at once: the sound and the
    // window go on behind it. Closing only hides it.
    void ShowModal();

    // Runs when the window closes; closing ends the showing with the result "cancel".
    void FormClose();

    QListWidget* ListBox1;
};

} // namespace kelvo
