#include "RealData.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

QString realDataFolder()
{
    QStringList kandidaten;
    const QString env = qEnvironmentVariable("KVR_REALDATA");
    if (!env.isEmpty())
        kandidaten << env;
    kandidaten << QString::fromUtf8(KVR_REALDATA_CANDIDATES).split(u'|');
    for (const QString& k : kandidaten)
        if (QFileInfo(k + QStringLiteral("/README.md")).isFile())
            return QDir(k).absolutePath() + u'/';
    return {};
}

QString realDataPath(const QString& name)
{
    const QString folder = realDataFolder();
    const QString path = folder + name;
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
