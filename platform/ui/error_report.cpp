// The default error report: an error that leaves a handler is shown in a box and the
// program goes on with the next event.
#include "ui/error_report.h"

#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <stdexcept>

namespace kelvo::ui {

// Funnels a handler's failure into one message box: RunHandler catches it, the exception_ptr
// overload extracts its text, and the QString overload adds title and full stop.
QString ApplicationTitle(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName();
    // Cuts at the first dot, not the last: "KELVO.x.bin" gives "KELVO", then "Kelvo" below. A name
    // that starts with a dot gives an empty title.
    const QString stem = name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

QString WithFullStop(const QString& message) {
    // Compares character codes: "?" (63) is above "." (46) and gets a stop, ")" (41) does not.
    if (!message.isEmpty() && message.back() > QChar('.'))
        return message + '.';
    return message;
}

void ShowErrorReport(QWidget* parent, const QString& message) {
    ShowMessageBox(parent, MessageIcon::Error,
                   ApplicationTitle(QCoreApplication::applicationFilePath()),
                   WithFullStop(message));
}

void ShowErrorReport(QWidget* parent, std::exception_ptr error) {
    try {
        // The pointer must hold an exception; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowErrorReport(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorReport(parent, QStringLiteral("Unknown error"));
    }
}

bool RunHandler(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        ShowErrorReport(parent, std::current_exception());
    }
    return false;
}

} // namespace kelvo::ui
