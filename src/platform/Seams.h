#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// What the program takes from the world around it: the clock, waiting,
// random numbers, the home folder and its own file path. The program runs
// on the real ones; tests replace them so that they run fast and give the
// same result every time.

struct Seams {
    std::function<QDateTime()> now;                  // local date and time
    std::function<void(int milliseconds)> wait;      // blocks the caller
    std::function<quint32()> random;                 // uniformly distributed
    std::function<QString()> homeFolder;             // without trailing "/"
    std::function<QString()> executablePath;         // absolute path of the program

    static Seams real();
};

Seams& seams();
void setSeams(Seams s);

// Short forms for the most used seams.
inline QDateTime currentDateTime() { return seams().now(); }
inline QDate currentDate() { return seams().now().date(); }
// A random number in [0, bound); bound 0 gives 0.
quint32 randomBelow(quint32 bound);
