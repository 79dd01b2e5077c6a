// The trainer's start: the command line, or the sound device, the three windows, the event loop.
#include "cli/command_line.h"
#include "transmission/command_arguments.h"
#include "gui/quon.h"
#include "gui/UAbout.h"
#include "gui/UHelp.h"

#include "audio/sdl_sink.h"
#include "ui/application.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Decided before any window-system object exists: an export needs no display.
    if (kelvo::cli::WantsConsole(argc, argv)) {
        QCoreApplication::setApplicationName(QStringLiteral("kelvo"));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0.0"));
        QCoreApplication app(argc, argv);
        return kelvo::cli::Run();
    }
    kelvo::ui::Application app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVO_APP_ID));
    const auto sink = kelvo::audio::OpenSoundDevice("kelvo");
    kelvo::TFKelvo FKelvo(*sink);
    // Created once, hidden; the "Help" menu shows them and closing only hides them.
    kelvo::TFAbout FAbout(&FKelvo);
    kelvo::TFHelp FHelp(&FKelvo);
    FKelvo.setInfoWindows(&FAbout, &FHelp);
    FKelvo.show();
    return app.exec();
}
