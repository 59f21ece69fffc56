/*
 * Carries out one operator command against the database and turns its outcome into an exit code.
 * Whatever the command, the schema is brought up to date first; then the branch that matches both
 * the name and, for most commands, the number of arguments runs. Commands that change a club do so
 * in one transaction and report only after its commit. The helpers signal bad input by throwing
 * AppError, which ends the command with its text on standard error.
 */
#include "Verwaltung.h"

#include "Datenbank.h"
#include "Konfiguration.h"
#include "Schema.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/PasswordHash.h"

#include <QTextStream>

namespace verwaltung_detail {

QTextStream& aus()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& fehler()
{
    static QTextStream s(stderr);
    return s;
}

// a.value(i) is empty when the argument is missing, which fails the conversion and ends in the
// same error. Comparing the number written back with the input admits one spelling per club:
// "0123456" converts to 123456 and is refused.
qint64 nummer(const QStringList& a, int i)
{
    bool ok = false;
    const qint64 n = a.value(i).toLongLong(&ok);
    if (!ok || n < 100000 || n > 2147483647 || QString::number(n) != a.value(i))
        throw AppError(QStringLiteral("„%1“ ist keine Vereinsnummer (eine Zahl von 100000 bis 2147483647).")
                           .arg(a.value(i)));
    return n;
}

// The club's access password as the program derives it from the shared
// access text; the server keeps only a salted hash of it.
QString zugangHash(const Konfiguration& k, qint64 verein)
{
    TForm_Verschl_XQ v;
    QString text = v.Pas_Entschl_KS(festerText(Festwert::SV_Zugangstext));
    QString passwort = v.S_Pass_Verschl(text, QString::number(verein));
    // Declared after both strings, so it is destroyed before them, once the hash is computed or
    // when an exception leaves the function.
    crypto::SecretWipe wipe(text, passwort);
    return crypto::passwordHash(passwort, k.iterationen);
}

// Called before the commands that change an existing club: an update for an unknown number would
// touch no row and still look like success.
void vorhanden(PgVerbindung& db, qint64 verein)
{
    if (db.abfrage(QStringLiteral("select 1 from kvr_vereine where vereinsnummer = $1"), {verein}).zeilen() != 1)
        throw AppError(QStringLiteral("Der Verein %1 ist nicht registriert.").arg(verein));
}

// The names go into the SQL text itself, because a table name cannot be a bound parameter; so only
// constants belong here. Each table needs a vereinsnummer column. kvr_vereine is left out, so a
// reset club stays registered.
const char* const kOnlineTabellen[] = {"online_vereine_xq", "online_registrierung_xq", "online_datenbestand_xq",
                                       "online_nutzer_xq", "online_historie_xq"};

} // namespace verwaltung_detail

int verwaltungAusfuehren(const Konfiguration& konfiguration, const QStringList& a)
{
    using namespace verwaltung_detail;
    const QString befehl = a.value(0);
    try {
        PgVerbindung db(konfiguration.datenbank);
        // Qt::endl flushes, so the operator sees the message while the command is still waiting
        // for the tables.
        const QStringList geaendert =
            schemaEinrichten(db, SchemaFristen::ausZeitlimit(konfiguration.datenbankZeitlimitSekunden),
                             [](const QString& text) { fehler() << text << Qt::endl; });
        if (!geaendert.isEmpty())
            aus() << "Die Tabellen des Servers sind ergänzt: " << geaendert.join(QStringLiteral(", ")) << ".\n";
        // The work was already done by schemaEinrichten above.
        if (befehl == QLatin1String("einrichten")) {
            aus() << "Die Tabellen des Servers sind eingerichtet.\n";
        } else if (befehl == QLatin1String("verein-registrieren") && (a.size() == 2 || a.size() == 3)) {
            const qint64 n = nummer(a, 1);
            // Without a third argument the value is empty and the club is registered offline; any
            // third argument other than --online is refused rather than ignored.
            const bool online = a.value(2) == QLatin1String("--online");
            if (a.size() == 3 && !online)
                throw AppError(QStringLiteral("Unbekannte Angabe „%1“.").arg(a.value(2)));
            PgTransaktion t(db);
            // Looked up first so that a second registration ends with a clear message and leaves
            // the existing row and its access hash as they are.
            if (db.abfrage(QStringLiteral("select 1 from kvr_vereine where vereinsnummer = $1"), {n}).zeilen() > 0)
                throw AppError(QStringLiteral("Der Verein %1 ist bereits registriert.").arg(n));
            db.abfrage(QStringLiteral("insert into kvr_vereine (vereinsnummer, online, zugang_hash) "
                                      "values ($1, $2, $3)"),
                       {n, online ? QStringLiteral("true") : QStringLiteral("false"), zugangHash(konfiguration, n)});
            t.commit();
            aus() << "Der Verein " << n << " ist registriert (" << (online ? "online" : "offline") << ").\n";
        } else if ((befehl == QLatin1String("verein-online") || befehl == QLatin1String("verein-offline"))
                   && a.size() == 2) {
            const qint64 n = nummer(a, 1);
            vorhanden(db, n);
            const bool online = befehl == QLatin1String("verein-online");
            const char* const stand = online ? "online" : "offline";
            // A write lock from before the switch belongs to a run that can no
            // longer save: left standing it would block every workstation. A
            // command that changes nothing leaves the lock to its writer.
            PgTransaktion t(db);
            // The row stays locked until the commit, so a second switch of the same club waits and
            // then sees the new state. Reading row 0 unchecked relies on vorhanden having found
            // the club. The case expression yields 0 or 1: verein-online on a club that gives 1
            // finds bisher equal to online and changes nothing.
            const bool bisher =
                db.abfrage(QStringLiteral("select case when online then 1::int8 else 0::int8 end from kvr_vereine "
                                          "where vereinsnummer = $1 for update"),
                           {n})
                    .wert(0, 0)
                    .toLongLong()
                != 0;
            if (bisher == online) {
                t.commit();
                aus() << "Der Verein " << n << " ist bereits " << stand
                      << "; seine Schreibsperre bleibt unverändert.\n";
            } else {
                db.abfrage(QStringLiteral("update kvr_vereine set online = $1 where vereinsnummer = $2"),
                           {online ? QStringLiteral("true") : QStringLiteral("false"), n});
                // Must be read before the update below clears these columns, and locked so that
                // the holder reported is the one removed. coalesce turns null into empty text,
                // which the messages test for. A club without a row here gives zero rows, and the
                // update then touches nothing.
                const PgErgebnis halter = db.abfrage(
                    QStringLiteral("select coalesce(write_nutzer, ''), coalesce(write_pc_kennung, ''), "
                                   "coalesce(write_date, ''), coalesce(write_time, ''), coalesce(status, '') from "
                                   "online_vereine_xq where vereinsnummer = $1 for update"),
                    {n});
                db.abfrage(QStringLiteral("update online_vereine_xq set status = null, write_nutzer = null, "
                                          "write_pc_kennung = null, write_date = null, write_time = null, "
                                          "write_vereinsstammid = null where vereinsnummer = $1"),
                           {n});
                t.commit();
                aus() << "Der Verein " << n << " ist jetzt " << stand << ".\n";
                // A named holder is reported with workstation and time; with no holder but a
                // status set, only the waiting status is reported; with neither, nothing more is
                // printed.
                const QString nutzer = halter.zeilen() == 1 ? halter.wert(0, 0).toString() : QString();
                if (!nutzer.isEmpty())
                    aus() << "Die Schreibsperre von " << nutzer << " (" << halter.wert(0, 1).toString() << ", seit "
                          << halter.wert(0, 2).toString() << ' ' << halter.wert(0, 3).toString()
                          << ") ist aufgehoben.\n";
                else if (halter.zeilen() == 1 && !halter.wert(0, 4).toString().isEmpty())
                    aus() << "Der Wartestatus einer Übertragung ist aufgehoben.\n";
            }
        } else if (befehl == QLatin1String("verein-zuruecksetzen") && a.size() == 2) {
            const qint64 n = nummer(a, 1);
            vorhanden(db, n);
            // One transaction for the five deletes and the digest, so that a failure halfway
            // cannot leave a club with its digest but only part of its data. The online flag and
            // the access hash are not touched.
            PgTransaktion t(db);
            for (const char* tabelle : kOnlineTabellen)
                db.abfrage(QStringLiteral("delete from %1 where vereinsnummer = $1").arg(QLatin1String(tabelle)), {n});
            db.abfrage(QStringLiteral("update kvr_vereine set digest = null where vereinsnummer = $1"), {n});
            t.commit();
            aus() << "Schlüssel-Prüfwert und Daten des Vereins " << n << " sind gelöscht.\n";
        } else if (befehl == QLatin1String("vereine") && a.size() == 1) {
            const PgErgebnis e = db.abfrage(
                QStringLiteral("select vereinsnummer, case when online then 1::int8 else 0::int8 end, "
                               "case when digest is null then 0::int8 else 1::int8 end from kvr_vereine "
                               "order by vereinsnummer"));
            // The blank after "online" makes it as wide as "offline", so the key column lines up.
            // With no clubs nothing is printed and the exit code is still 0.
            for (int z = 0; z < e.zeilen(); ++z)
                aus() << e.wert(z, 0).toLongLong() << (e.wert(z, 1).toLongLong() ? "  online " : "  offline")
                      << (e.wert(z, 2).toLongLong() ? "  Schlüssel hinterlegt\n" : "  ohne Schlüssel\n");
        } else {
            // Also reached by a known command with the wrong number of arguments, such as
            // verein-online without a club number. The code 2 sets wrong usage apart from the 1 of
            // a command that failed.
            fehler() << "Unbekannter Befehl. Siehe server/README.md.\n";
            return 2;
        }
        return 0;
    } catch (const AppError& e) {
        fehler() << e.text() << "\n";
        return 1;
    }
}
