#include "platform/Seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace seams_detail {

Seams& storage()
{
    static Seams s = Seams::real();
    return s;
}

} // namespace seams_detail

Seams Seams::real()
{
    Seams s;
    s.now = [] { return QDateTime::currentDateTime(); };
    s.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms > 0 ? ms : 0)); };
    s.random = [] { return QRandomGenerator::system()->generate(); };
    s.homeFolder = [] {
        QString h = QDir::homePath();
        while (h.size() > 1 && h.endsWith(u'/'))
            h.chop(1);
        return h;
    };
    // The start's helper thread asks before the application object exists,
    // which the toolkit's answer needs; the link below is where the toolkit
    // looks first, too. It names the same file for the whole run.
    s.executablePath = [] {
        static const QString selbst = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return selbst.isEmpty() ? QCoreApplication::applicationFilePath() : selbst;
    };
    return s;
}

Seams& seams()
{
    return seams_detail::storage();
}

void setSeams(Seams s)
{
    seams_detail::storage() = std::move(s);
}

quint32 randomBelow(quint32 bound)
{
    if (bound == 0)
        return 0;
    // Rejection keeps the distribution even for bounds that do not divide 2^32.
    const quint32 limit = 0xFFFFFFFFu - (0xFFFFFFFFu % bound);
    quint32 v = 0;
    do {
        v = seams().random();
    } while (v >= limit);
    return v % bound;
}
