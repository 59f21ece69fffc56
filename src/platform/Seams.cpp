#include "platform/Seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace seams_detail {

QList<RunningProgram> procNames()
{
    // Every process of this machine that we may read, by its command name;
    // /proc/<pid> belongs to the process's effective user.
    const uid_t ich = ::geteuid();
    QList<RunningProgram> programs;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool isPid = false;
        e.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile comm(proc.filePath(e + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        struct stat info {};
        if (name.isEmpty() || ::stat(QFile::encodeName(proc.filePath(e)).constData(), &info) != 0)
            continue;
        programs.append({name, info.st_uid == ich});
    }
    return programs;
}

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
    s.runningPrograms = [] { return seams_detail::procNames(); };
    s.homeFolder = [] {
        QString h = QDir::homePath();
        while (h.size() > 1 && h.endsWith(u'/'))
            h.chop(1);
        return h;
    };
    s.executablePath = [] { return QCoreApplication::applicationFilePath(); };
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
