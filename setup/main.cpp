// The setup program's start: the setup window, shown until the application is asked to end.
#include "UInst.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kelvo::TFInst FInst;
    FInst.show();
    return app.exec();
}
