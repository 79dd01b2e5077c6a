// UAbout: the About window, with the program's name, version and credit.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;

namespace kelvo {

class TFAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFAbout(QWidget* parent = nullptr);

    // Shows the window modally, as the menu does, and returns at once: the sound and the
    // window go on behind it. Closing only hides it.
    void ShowModal();

    // Runs on every showing: puts the credit line in place.
    void FormShow();
    // Closes the window; during a modal showing that ends it with the result "cancel".
    void BOKClick();

    QPushButton* BOK;
    QLabel* LAuthor;
    QLabel* LKelvo;
    QLabel* LPhone;
    QLabel* LVersion;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kelvo
