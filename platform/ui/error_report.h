// The default error report: an error that leaves a handler is shown in a box and the
// program goes on with the next event.
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace kelvo::ui {

// The program's title: the executable's file name up to its first ".", every letter
// after the first in lower case ("kelvo").
QString ApplicationTitle(const QString& executablePath);

// The message as the box shows it: a full stop is added when its last character
// comes after "." in character order ("No MCI device open" gets one, "Done!" not).
QString WithFullStop(const QString& message);

// Shows the box: error icon, one OK button, the program's title.
void ShowErrorReport(QWidget* parent, const QString& message);

// Shows the error held as the error report.
void ShowErrorReport(QWidget* parent, std::exception_ptr error);

// Runs a handler; an exception that leaves it is shown as the error report.
// Returns false when the handler failed.
bool RunHandler(QWidget* parent, const std::function<void()>& handler);

} // namespace kelvo::ui
