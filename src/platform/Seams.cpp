#include "platform/Seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace seams_detail {

QList<RunningProgram> procNames()
{
    // Every process of this machine that we may read, by its command name;
    // /proc/<pid> belongs to the process's effective user. Read with the
    // system calls themselves: the start scans the list twice.
    const uid_t ich = ::geteuid();
    QList<RunningProgram> programs;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return programs;
    const int procFd = ::dirfd(proc);
    while (const dirent* e = ::readdir(proc)) {
        const char* pid = e->d_name;
        if (!*pid || std::strspn(pid, "0123456789") != std::strlen(pid))
            continue;
        char pfad[sizeof e->d_name + 8];
        std::snprintf(pfad, sizeof pfad, "%s/comm", pid);
        const int fd = ::openat(procFd, pfad, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char puffer[256];
        const ssize_t gelesen = ::read(fd, puffer, sizeof puffer);
        ::close(fd);
        if (gelesen <= 0)
            continue;
        const QString name = QString::fromLocal8Bit(puffer, gelesen).trimmed();
        struct stat info {};
        if (name.isEmpty() || ::fstatat(procFd, pid, &info, 0) != 0)
            continue;
        programs.append({name, info.st_uid == ich});
    }
    ::closedir(proc);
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
