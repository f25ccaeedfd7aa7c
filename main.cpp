#include <QApplication>

#include "Unit1.h"

int main(int argc, char *argv[]) {
    // The layout is in plain pixels and does not follow the screen's scaling.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    Unit1::TForm1 window;
    window.show();
    return app.exec();
}
