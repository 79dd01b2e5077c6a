// The application object of both programs: an error that escapes every handler is
// still shown as the default error report, and the program goes on.
#pragma once

#include <QApplication>

namespace kelvo::ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kelvo::ui
