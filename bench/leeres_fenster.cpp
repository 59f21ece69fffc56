// The anchor of the start benchmark: a bare Qt Widgets window of the main
// window's size, shown, and the process ended right after its first paint,
// as the program ends with KVR_ENDE_NACH_ERSTER_MALUNG=1.

#include "shell/ErsteMalung.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("Leeres Fenster"));
    fenster.resize(1020, 620);
    NachErsterMalungBeenden ende;
    fenster.installEventFilter(&ende);
    fenster.show();
    return app.exec();
}
