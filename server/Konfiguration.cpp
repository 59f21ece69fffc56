#include "Konfiguration.h"

#include "platform/AppError.h"
#include "platform/Settings.h"

#include <QFileInfo>

Konfiguration Konfiguration::laden(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.isFile())
        throw AppError(QStringLiteral("Die Konfigurationsdatei „%1“ gibt es nicht.").arg(pfad));
    const auto fremd = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & fremd)
        throw AppError(QStringLiteral("Die Konfigurationsdatei „%1“ darf nur für ihren Besitzer lesbar sein "
                                      "(chmod 600), denn sie enthält Passwörter und Schlüsselteile.")
                           .arg(pfad));
    if (!Settings::loadFile(pfad))
        throw AppError(QStringLiteral("Die Konfigurationsdatei „%1“ lässt sich nicht lesen.").arg(pfad));

    auto zahl = [](const QString& schluessel, int vorgabe, int von, int bis) {
        bool ok = false;
        const int z = Settings::value(schluessel, QString::number(vorgabe)).toInt(&ok);
        if (!ok || z < von || z > bis)
            throw AppError(QStringLiteral("Der Wert „%1“ der Konfiguration muss eine Zahl von %2 bis %3 sein.")
                               .arg(schluessel)
                               .arg(von)
                               .arg(bis));
        return z;
    };
    Konfiguration k;
    k.adresse = Settings::value(QStringLiteral("Dienst/Adresse"), QStringLiteral("127.0.0.1"));
    k.port = static_cast<quint16>(zahl(QStringLiteral("Dienst/Port"), 443, 1, 65535));
    k.zertifikat = Settings::value(QStringLiteral("Dienst/Zertifikat"), QString());
    k.schluessel = Settings::value(QStringLiteral("Dienst/Schluessel"), QString());
    k.leerlaufSekunden = zahl(QStringLiteral("Dienst/Sitzung_Leerlauf_Sekunden"), 1800, 1, 86400);
    k.datenbank = Settings::value(QStringLiteral("Datenbank/Verbindung"), QString());
    k.iterationen = zahl(QStringLiteral("Zugang/Iterationen"), 100000, 1000, 10000000);
    if (k.datenbank.isEmpty())
        throw AppError(QStringLiteral("In der Konfiguration fehlt [Datenbank] Verbindung."));
    return k;
}
