#include <QApplication>

#include "Unit1.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Unit1::createForm1();
    return app.exec();
}
