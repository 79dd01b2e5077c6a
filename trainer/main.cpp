// The trainer's start: the sound device, the three windows, the event loop.
#include "quon.h"

#include "audio/sdl_sink.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto sink = kelvo::audio::OpenSoundDevice("kelvo");
    kelvo::TFKelvo FKelvo(*sink);
    FKelvo.show();
    return app.exec();
}
