#include "platform/Settings.h"

#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace settings_detail {

QHash<QString, QString>& values()
{
    static QHash<QString, QString> v;
    return v;
}

} // namespace settings_detail

namespace Settings {

QString fileName()
{
    return QStringLiteral("KVR_Einstellungen.ini");
}

void load(const QString& dataFolder)
{
    clear();
    const QString path = dataFolder + fileName();
    if (!QFileInfo::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    for (const QString& k : keys)
        settings_detail::values().insert(k, ini.value(k).toString());
}

void clear()
{
    settings_detail::values().clear();
}

QString value(const QString& key, const QString& builtInDefault)
{
    const auto it = settings_detail::values().constFind(key);
    return it == settings_detail::values().constEnd() ? builtInDefault : it.value();
}

} // namespace Settings
