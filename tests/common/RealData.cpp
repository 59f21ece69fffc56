/*
 * Locates the folder of real sample files and reads single files from it. A candidate counts only
 * if it contains README.md, and the first match wins. Nothing is cached, so each call looks at the
 * environment and the disk again.
 */
#include "RealData.h"

#include <QDir>
#include <QFile>

namespace {

QStringList kandidaten()
{
    QStringList k;
    const QString env = qEnvironmentVariable("KVR_REALDATA");
    // The folder from the environment goes first, so it takes precedence over the compiled-in
    // candidates.
    if (!env.isEmpty())
        k << env;
    k << QString::fromUtf8(KVR_REALDATA_CANDIDATES).split(u'|');
    return k;
}

} // namespace

QString realDataFolder()
{
    for (const QString& k : kandidaten())
        if (QFileInfo(k + QStringLiteral("/README.md")).isFile())
            return QDir(k).absolutePath() + u'/';
    return {};
}

std::string realDataMissing()
{
    if (!realDataFolder().isEmpty())
        return {};
    QStringList gesucht;
    for (const QString& k : kandidaten())
        gesucht << QDir::cleanPath(k);
    const QString env = qEnvironmentVariable("KVR_REALDATA");
    return QStringLiteral("real sample files not found: looked for %1 (with its README.md); KVR_REALDATA %2. "
                          "Set KVR_REALDATA to the folder of the real sample files (shared/realdata).")
        .arg(gesucht.join(QStringLiteral(", ")),
             env.isEmpty() ? QStringLiteral("is not set") : QStringLiteral("is \"%1\"").arg(env))
        .toStdString();
}

bool realDataRequired()
{
    return !qEnvironmentVariableIsEmpty("KVR_REALDATA_REQUIRED");
}

QString realDataPath(const QString& name)
{
    const QString folder = realDataFolder();
    const QString path = folder + name;
    // With no folder, path is just the bare name and could match something in the working
    // directory, so the folder is tested too. ADD_FAILURE does not end the test, and the path is
    // still returned.
    if (folder.isEmpty() || !QFileInfo::exists(path))
        ADD_FAILURE() << "sample file missing: " << name.toStdString()
                      << " (set KVR_REALDATA to the folder of the real sample files)";
    return path;
}

QByteArray realDataBytes(const QString& name)
{
    QFile f(realDataPath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
