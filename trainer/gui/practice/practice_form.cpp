// What the practice windows build their pages of: wrapping labels, rows of settings with
// their captions, controls named for screen readers.
#include "gui/practice/practice_form.h"

#include "ui/error_report.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace kelvo {

// Sets up Qt widgets for the callers and, apart from SettingsRows, keeps no state between calls.
// Widgets made here get a Qt parent, which deletes them. The two pages come back without a layout,
// so the caller gives each its own. SettingsRows remembers only the next free grid row, and
// SaveToHistory turns the outcome of an append into a sentence to show.
PracticePages MakePracticePages(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    PracticePages pages{new QTabWidget(window), nullptr, nullptr};
    pages.tabs->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(pages.tabs);
    pages.practice = new QWidget(pages.tabs);
    pages.progress = new QWidget(pages.tabs);
    pages.tabs->addTab(pages.practice, QStringLiteral("Practice"));
    pages.tabs->addTab(pages.progress, QStringLiteral("Progress"));
    return pages;
}

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

void ChainTabOrder(std::initializer_list<QWidget*> order) {
    // Neighbours are linked in pairs, so three controls take two calls, and none or one takes no
    // call. The test against end() comes first because std::next may not step past the end of an
    // empty list.
    for (auto it = order.begin(); it != order.end() && std::next(it) != order.end(); ++it)
        QWidget::setTabOrder(*it, *std::next(it));
}

void NameControl(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    // An empty description leaves one set earlier in place.
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
}

QString SaveToHistory(const std::function<void()>& append) {
    try {
        append();
        return QStringLiteral("Saved to the history.");
    } catch (const std::exception& e) {
        // What is derived from std::exception becomes part of the sentence; anything else thrown
        // goes on to the caller.
        return QStringLiteral("This run was not saved to the history. ") +
               ui::WithFullStop(QString::fromStdString(e.what()));
    }
}

void SettingsRows::add(const QString& caption, QWidget* control, QWidget* beside) {
    auto* label = new QLabel(caption, page_);
    label->setBuddy(control);
    grid_->addWidget(label, row_, 0);
    // With nothing beside it the control spans columns 1 and 2, so it reaches as far right as the
    // fuller rows.
    grid_->addWidget(control, row_, 1, 1, beside ? 1 : 2);
    if (beside)
        grid_->addWidget(beside, row_, 2);
    ++row_;
}

} // namespace kelvo
