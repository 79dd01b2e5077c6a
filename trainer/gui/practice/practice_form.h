// What the practice windows build their pages of: wrapping labels, rows of settings with
// their captions, controls named for screen readers.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QLabel;
class QTabWidget;
class QWidget;

namespace kelvo {

// The pages every practice window has, "Practice" and "Progress", in a tab widget named
// "Pages" that fills the window.
struct PracticePages {
    QTabWidget* tabs;
    QWidget* practice;
    QWidget* progress;
};
PracticePages MakePracticePages(QWidget* window);

// A label that wraps, with its object name.
QLabel* MakeLabel(QWidget* parent, const char* name);

// The name (and what it does) a screen reader says for a control.
void NameControl(QWidget* widget, const QString& name, const QString& description = QString());

// Tab goes from each control to the next, in this order.
void ChainTabOrder(std::initializer_list<QWidget*> order);

// Appends a run's line to its history: what the window then says, "Saved to the
// history." or why it was not.
QString SaveToHistory(const std::function<void()>& append);

// Rows of a settings grid: a caption whose mnemonic goes to the control, the control, and
// something beside it.
class SettingsRows {
public:
    SettingsRows(QWidget* page, QGridLayout* grid) : page_(page), grid_(grid) {}
    void add(const QString& caption, QWidget* control, QWidget* beside = nullptr);
    int count() const { return row_; }
    // Leaves a row for something without a caption of its own.
    void skip() { ++row_; }

private:
    QWidget* page_;
    QGridLayout* grid_;
    int row_ = 0;
};

} // namespace kelvo
