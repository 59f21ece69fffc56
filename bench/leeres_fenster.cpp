// The anchor of the start benchmark: a bare Qt Widgets window of the main
// window's size, shown, and the process ended right after its first paint,
// as the program ends with KVR_ENDE_NACH_ERSTER_MALUNG=1.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdlib>
#include <QWidget>

namespace {

class NachErsterMalungBeenden : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_gemalt) {
            m_gemalt = true;
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool m_gemalt = false;
};

} // namespace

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
