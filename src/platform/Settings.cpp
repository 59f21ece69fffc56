#include "platform/Settings.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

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

// Read as plain text rather than through QSettings: values are taken
// literally (a "," does not make a list), and a file rewritten within the
// same second is never served from a cache.
void load(const QString& dataFolder)
{
    loadFile(dataFolder + fileName());
}

bool loadFile(const QString& path)
{
    clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // A value may stand in double quotes, to keep blanks at its ends.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        settings_detail::values().insert(group.isEmpty() || group == QLatin1String("General") ? key
                                                                                                : group + u'/' + key,
                                         value);
    }
    return true;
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
