/*
 * Answers the helper library's questions to the operating system through POSIX calls, and hands
 * the opening of documents to the message service. The functions keep no state between calls. A
 * missing user entry falls back to the environment, whereas a failing host name call raises
 * AppError.
 */
#include "data/MyToolsOSX.h"

#include "platform/AppError.h"
#include "platform/ui/MessageService.h"

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

TMyVersion MyToolsPlatform::getVersionNR()
{
    TMyVersion v;
    const QStringList teile = QString::fromLatin1(kMyToolsBundleVersion).split(u'.');
    int* ziele[] = {&v.Major, &v.Minor, &v.Release, &v.Build};
    for (int i = 0; i < 4 && i < teile.size(); ++i) {
        bool ok = false;
        const int n = teile[i].toInt(&ok);
        if (!ok)
            break;
        *ziele[i] = n;
    }
    return v;
}

bool MyToolsPlatform::ExeKill(const QString&)
{
    return false;
}

bool MyToolsPlatform::TaskKill(const QString&)
{
    return false;
}

bool MyToolsPlatform::FileOpen(const QString& APath)
{
    return messages().openDocument(APath);
}

QString MyToolsPlatform::getUsername()
{
    long groesse = sysconf(_SC_GETPW_R_SIZE_MAX);
    // The system may report no limit, hence the fixed size. The entry's texts lie in this buffer,
    // so the name is copied out before it goes.
    std::vector<char> puffer(static_cast<size_t>(groesse > 0 ? groesse : 16384));
    passwd eintrag{};
    passwd* gefunden = nullptr;
    if (getpwuid_r(geteuid(), &eintrag, puffer.data(), puffer.size(), &gefunden) == 0 && gefunden)
        return QString::fromLocal8Bit(gefunden->pw_name);
    // Without an entry in the user database the environment still names the user.
    return qEnvironmentVariable("USER");
}

QString MyToolsPlatform::getComputername()
{
    // First the length the system allows, then the name into a buffer of it.
    const long laenge = sysconf(_SC_HOST_NAME_MAX);
    // One byte more than gethostname may fill stays zero, so the name is terminated even if it was
    // cut short.
    std::vector<char> puffer(static_cast<size_t>(laenge > 0 ? laenge : 255) + 1, '\0');
    if (gethostname(puffer.data(), puffer.size() - 1) != 0)
        throw AppError(QStringLiteral("Der Rechnername konnte nicht gelesen werden: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return QString::fromLocal8Bit(puffer.data());
}
