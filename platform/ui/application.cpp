// The application object of both programs: an error that escapes every handler is
// still shown as the default error report, and the program goes on.
#include "ui/application.h"

#include "ui/error_report.h"

#include <exception>

namespace kelvo::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Handlers report their own errors; this is the net under them.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowErrorReport(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorReport(activeWindow(), QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace kelvo::ui
