// The setup program's start: the setup window, shown until the application is asked to end.
#include "UInst.h"

#include "ui/application.h"

int main(int argc, char** argv) {
    kelvo::ui::Application app(argc, argv);
    kelvo::TFInst FInst;
    FInst.show();
    return app.exec();
}
