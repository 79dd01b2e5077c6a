// The trainer's start.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window("kelvo: the main window is coming");
    window.show();
    return app.exec();
}
