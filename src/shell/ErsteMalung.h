#pragma once

// Ends the process right after the first paint of the window it watches:
// a start is measured from the process start to that paint (the program
// with KVR_ENDE_NACH_ERSTER_MALUNG=1, and the bare window the benchmark
// compares it with). Nothing is open for writing then, so nothing is
// cleaned up.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdlib>

class NachErsterMalungBeenden : public QObject {
public:
    using QObject::QObject;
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
