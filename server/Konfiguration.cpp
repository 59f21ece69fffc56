/*
 * Turns the configuration file into a checked Konfiguration, or throws AppError at the first
 * problem. The file's existence and permissions are tested before anything is read from it; then
 * Settings takes in the whole file, and the fields are fetched from there. Numbers pass through
 * one range check, and sizes are converted from MiB to bytes.
 */
#include "Konfiguration.h"

#include "platform/AppError.h"
#include "platform/Settings.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>

Konfiguration Konfiguration::laden(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.isFile())
        throw AppError(QStringLiteral("Die Konfigurationsdatei „%1“ gibt es nicht.").arg(pfad));
    // One bit of this mask is enough for refusal: mode 640 fails through ReadGroup, while 600 and
    // 400 pass.
    const auto fremd = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & fremd)
        throw AppError(QStringLiteral("Die Konfigurationsdatei „%1“ darf nur für ihren Besitzer lesbar sein "
                                      "(chmod 600), denn sie enthält Passwörter und Schlüsselteile.")
                           .arg(pfad));
    // This must come before the first Settings::value below. The loaded values stay in Settings
    // even if a later check throws.
    if (!Settings::loadFile(pfad))
        throw AppError(QStringLiteral("Die Konfigurationsdatei „%1“ lässt sich nicht lesen.").arg(pfad));

    // The default travels as text through the same conversion and range check as a value from the
    // file. Text that is no whole number, or one too large for int, clears ok and is refused
    // rather than replaced by the default.
    auto zahl = [](const QString& eintrag, int vorgabe, int von, int bis) {
        bool ok = false;
        const int z = Settings::value(eintrag, QString::number(vorgabe)).toInt(&ok);
        if (!ok || z < von || z > bis)
            throw AppError(QStringLiteral("Der Wert „%1“ der Konfiguration muss eine Zahl von %2 bis %3 sein.")
                               .arg(eintrag)
                               .arg(von)
                               .arg(bis));
        return z;
    };
    Konfiguration k;
    k.adresse = Settings::value(QStringLiteral("Dienst/Adresse"), QStringLiteral("127.0.0.1"));
    // The range up to 65535 makes the narrowing to quint16 lossless.
    k.port = static_cast<quint16>(zahl(QStringLiteral("Dienst/Port"), 443, 1, 65535));
    k.zertifikat = Settings::value(QStringLiteral("Dienst/Zertifikat"), QString());
    k.schluessel = Settings::value(QStringLiteral("Dienst/Schluessel"), QString());
    k.leerlaufSekunden = zahl(QStringLiteral("Dienst/Sitzung_Leerlauf_Sekunden"), 1800, 1, 86400);
    // With 8 threads reported, the defaults are 8 here, 4 network threads and 4 for logins. With 1
    // they are 2, 1 and 2, as the lower bounds catch the halves that round down to 0.
    k.arbeiter = zahl(QStringLiteral("Dienst/Arbeiter"), std::max(2, QThread::idealThreadCount()), 1, 256);
    k.netzThreads = zahl(QStringLiteral("Dienst/Netz_Threads"), std::clamp(QThread::idealThreadCount() / 2, 1, 4), 1, 64);
    k.anmeldeArbeiter =
        zahl(QStringLiteral("Dienst/Anmelde_Arbeiter"), std::max(2, QThread::idealThreadCount() / 2), 1, 64);
    // As a qint64 it makes the products below 64 bits wide: 4096 MiB are 4294967296 bytes, more
    // than an int holds.
    constexpr qint64 MiB = 1024 * 1024;
    k.anfrageHoechstBytes = zahl(QStringLiteral("Dienst/Anfrage_Hoechstgroesse_MiB"), 256, 1, 4096) * MiB;
    k.speicherBytes = zahl(QStringLiteral("Dienst/Speicher_MiB"), 1024, 16, 1048576) * MiB;
    k.warteschlangeSekunden = zahl(QStringLiteral("Dienst/Warteschlange_Sekunden"), 60, 1, 3600);
    k.handschlagSekunden = zahl(QStringLiteral("Dienst/Handschlag_Sekunden"), 10, 1, 600);
    k.kopfSekunden = zahl(QStringLiteral("Dienst/Kopf_Sekunden"), 10, 1, 600);
    k.koerperSekunden = zahl(QStringLiteral("Dienst/Koerper_Sekunden"), 30, 1, 3600);
    // Unlike the time limits around it, this one accepts 0.
    k.mindestrateKiB = zahl(QStringLiteral("Dienst/Mindestrate_KiB"), 1, 0, 1048576);
    k.verbindungLeerlaufSekunden = zahl(QStringLiteral("Dienst/Verbindung_Leerlauf_Sekunden"), 60, 1, 3600);
    k.verbindungenJeAdresse = zahl(QStringLiteral("Dienst/Verbindungen_je_Adresse"), 32, 1, 100000);
    k.verbindungenHoechstzahl = zahl(QStringLiteral("Dienst/Verbindungen_Hoechstzahl"), 1024, 1, 100000);
    k.datenbank = Settings::value(QStringLiteral("Datenbank/Verbindung"), QString());
    k.datenbankZeitlimitSekunden = zahl(QStringLiteral("Datenbank/Zeitlimit_Sekunden"), 15, 1, 3600);
    k.datenbankVerbindungSekunden = zahl(QStringLiteral("Datenbank/Verbindung_Zeitlimit_Sekunden"), 5, 2, 600);
    k.iterationen = zahl(QStringLiteral("Zugang/Iterationen"), 100000, 1000, 10000000);
    k.fehlversucheFrei = zahl(QStringLiteral("Zugang/Fehlversuche_frei"), 3, 0, 1000000);
    k.sperreHoechstSekunden = zahl(QStringLiteral("Zugang/Sperre_Hoechst_Sekunden"), 300, 1, 86400);
    // Tested last, so a number out of range is reported before a missing connection string.
    if (k.datenbank.isEmpty())
        throw AppError(QStringLiteral("In der Konfiguration fehlt [Datenbank] Verbindung."));
    return k;
}
