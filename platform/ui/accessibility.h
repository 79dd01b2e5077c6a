// Accessibility beyond Qt's own: the role of a plain widget, and scroll bars that read a
// figure of their own rather than their position.
#pragma once

#include <QAccessible>

#include <functional>

class QAbstractSlider;
class QObject;
class QWidget;

namespace kelvo::ui {

// The role screen readers are told for the widget ("chart", "frame" for a window of its
// own) instead of the "filler" a plain widget gets.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// What a bar tells screen readers: its value and range, and what "increase" and
// "decrease" do. Every function is asked afresh each time.
struct AccessibleScale {
    std::function<double()> value;
    std::function<void(double)> setValue;
    std::function<double()> minimum;
    std::function<double()> maximum;
    double step = 1;
    std::function<void(int direction)> stepBy; // +1 increase, -1 decrease
};
void SetAccessibleScale(QAbstractSlider* bar, AccessibleScale scale);

// Forgets the interface Qt made for the object, so that the next question goes through
// our factory; needed when the object was asked about before it was given its role.
void RenewAccessibleInterface(QObject* object);

} // namespace kelvo::ui
