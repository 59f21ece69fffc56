/*
 * Tests files by the text of their path and by their lock state, and reads the free space of a
 * disk. Both free-space functions end in FreierSpeicherplatz, so a source set once through
 * setFreierSpeicherplatzQuelle answers for both until an empty function is set.
 */
#include "documents/Unit_Doku_UtilsFMX.h"

#include "platform/Seams.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <sys/file.h>

namespace doku_utilsfmx_detail {

std::function<qint64(const QString&)>& quelle()
{
    static std::function<qint64(const QString&)> q;
    return q;
}

} // namespace doku_utilsfmx_detail

bool EnthaeltAusfuehrbareDatei(const QStringList& pfade)
{
    static const char* const endungen[] = {".com", ".exe", ".bat", ".cmd", ".hta", ".bat",
                                           ".pif", ".scf", ".scr", ".app", ".pkg"};
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    for (const QString& pfad : pfade) {
        // The match is on the whole path, not its ending: "antrag.complete.pdf" counts as
        // executable because it holds ".com".
        const QString klein = deutsch.toLower(pfad);
        for (const char* e : endungen)
            if (klein.contains(QLatin1String(e)))
                return true;
    }
    return false;
}

bool DateiInBenutzung(const QString& pfad)
{
    if (!QFileInfo::exists(pfad))
        return false;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return true;
    // A program that holds the file locked for writing keeps it to itself.
    const int fd = f.handle();
    // LOCK_SH fails only against another holder's exclusive lock, and LOCK_NB keeps the call from
    // waiting for it. The lock is advisory, so a program that never calls flock goes unnoticed.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return true;
    ::flock(fd, LOCK_UN);
    return false;
}

bool EineDateiInBenutzung(const QStringList& pfade)
{
    for (const QString& p : pfade)
        if (DateiInBenutzung(p))
            return true;
    return false;
}

qint64 FreierSpeicherplatz(const QString& pfad)
{
    if (const auto& q = doku_utilsfmx_detail::quelle())
        return q(pfad);
    const QStorageInfo info(pfad);
    if (!info.isValid() || !info.isReady())
        return 0;
    return std::max<qint64>(info.bytesAvailable(), 0);
}

// The argument is ignored; the home folder alone decides.
qint64 FreierSpeicherplatzHome(const QString&)
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = seams().homeFolder();
    return FreierSpeicherplatz(home);
}

void setFreierSpeicherplatzQuelle(std::function<qint64(const QString&)> quelle)
{
    doku_utilsfmx_detail::quelle() = std::move(quelle);
}
