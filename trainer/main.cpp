// The trainer's start: the sound device, the three windows, the event loop.
#include "quon.h"
#include "UAbout.h"
#include "UHelp.h"

#include "audio/sdl_sink.h"
#include "ui/application.h"

int main(int argc, char** argv) {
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
