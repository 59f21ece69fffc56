/*
 * Brings a test database to the point where the data module works on one loaded period, then lets
 * tests add accounts and bookings by plain SQL instead of the program's own saving code. Setup
 * runs in a fixed order: missing reference columns are added first, then the period and two
 * account classes are written, and only then is the period made current. Ids are built by
 * appending digits to the period id, so rows of different periods stay apart. The free functions
 * in the namespace can also be used without the fixture.
 */
#pragma once

// A club database with one club period of club 4711 (calendar year 2024)
// loaded as the current period, and small writers for the rows the tests
// of the period context, ids, lookups and balances need.

#include "ProgramEnvironment.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace perioden_fixture {

// The reference tables belong to the reference-data scripts; the columns
// these tests read are added when a script does not declare them (yet).
inline void tabelleSicherstellen(Database& db, const QString& tabelle, const QStringList& spalten)
{
    // A missing table starts with its id alone; the loop below then adds every other column.
    if (!db.hasTable(tabelle))
        db.execScript(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY)").arg(tabelle));
    // SQLite ignores case in column names, so both sides are compared in lower case. A column
    // differing only in case would otherwise be added again, which SQLite refuses.
    QStringList vorhanden;
    for (const QString& s : db.columnNames(tabelle))
        vorhanden << s.toLower();
    for (const QString& spalte : spalten) {
        // Each entry is a column definition whose first word is the name: "von_kto integer" is
        // looked up as von_kto but added with its type.
        if (!vorhanden.contains(spalte.section(u' ', 0, 0).toLower()))
            db.execScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(tabelle, spalte));
    }
}

inline void referenzspaltenSicherstellen(Database& db)
{
    // The validity range most of these tables share, written once.
    const QString g1 = QStringLiteral("gueltig_ab text"), g2 = QStringLiteral("gueltig_bis text");
    tabelleSicherstellen(db, QStringLiteral("kontenklassen"),
                         {QStringLiteral("vereinsart_id integer"), QStringLiteral("von_kto integer"),
                          QStringLiteral("bis_kto integer"), g1, g2, QStringLiteral("finanzkto integer"),
                          QStringLiteral("ivwz_aenderbar integer")});
    tabelleSicherstellen(db, QStringLiteral("mwstschluessel"),
                         {QStringLiteral("vereinsart_id integer"), QStringLiteral("schluessel integer"),
                          QStringLiteral("bezeichnung text"), g1, g2});
    tabelleSicherstellen(db, QStringLiteral("mwstkennzahlen"),
                         {QStringLiteral("kennzahl integer"), QStringLiteral("bezeichnung text"), g1, g2});
    tabelleSicherstellen(db, QStringLiteral("euerschluessel"),
                         {QStringLiteral("langnr integer"), QStringLiteral("bezeichnung text"), QStringLiteral("art text"),
                          QStringLiteral("auswbar_nichtauswbar_uebertrag_summe_detail integer"),
                          QStringLiteral("steuabz_steunabz_sonderb_entneinl integer"), g1, g2});
    tabelleSicherstellen(db, QStringLiteral("euerschluessel_av"),
                         {QStringLiteral("kf_s_normalafa integer"), QStringLiteral("kf_s_sonderafa integer"),
                          QStringLiteral("kf_s_abgang integer")});
    tabelleSicherstellen(db, QStringLiteral("anlagenklassen"),
                         {QStringLiteral("klassennummer integer"), QStringLiteral("klasse_bezeichnung1 text"),
                          QStringLiteral("klasse_bezeichnung2 text"), QStringLiteral("anzeigen_ja_nein integer"), g1,
                          g2, QStringLiteral("euerschlussel_av_id integer")});
}

// The text of the AppError the call raises; empty when it raises none.
inline QString fehlerVon(const std::function<void()>& aufruf)
{
    // Only AppError is turned into text. Any other exception passes through and fails the calling
    // test.
    try {
        aufruf();
    } catch (const AppError& e) {
        return e.text();
    }
    return QString();
}

} // namespace perioden_fixture

class PeriodenTest : public DataModuleTest {
protected:
    // Reads as the last four digits of the period 202401 followed by club number 4711 padded to
    // nine digits. Ids for further periods should keep this form.
    static constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
    static constexpr qint64 kKlasseFinanz = 101;  // 1000..1999 financial accounts
    static constexpr qint64 kKlasseSach = 102;    // 2000..9999 other accounts

    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Must come before the account classes, whose insert names columns a script may not have
        // declared.
        perioden_fixture::referenzspaltenSicherstellen(db());
        periodeAnlegen(kPeriode, 4711, 202401, QStringLiteral("TSV Musterstadt"), QStringLiteral("2024-01-01"),
                       QStringLiteral("2024-12-31"));
        // The 10 is the club type that periodeAnlegen writes into the period; both must agree for
        // the classes to belong to the club. The last argument is 1 for financial accounts and 2
        // for others.
        klasseAnlegen(kKlasseFinanz, 10, 1000, 1999, 1);
        klasseAnlegen(kKlasseSach, 10, 2000, 9999, 2);
        // Comes last because the period it makes current has to exist as a row.
        Form_DataCon->VariablenSetzen(kPeriode, false);
    }

    Database& db() { return env->db(); }

    // Writes the id and the period number as given, without checking that they match. The club
    // type, the number of areas and the VAT switch are the same for every period.
    void periodeAnlegen(qint64 id, qint64 nummer, int periode, const QString& name, const QString& begin,
                        const QString& ende)
    {
        db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, "
                                 "ende_wj, vereinsart_id, anzahl_ver_bereiche, ust_an_aus) "
                                 "values (?, ?, ?, ?, ?, ?, 10, 4, 1)"),
                  {id, nummer, periode, name, begin, ende});
    }

    // The default validity spans 2018 to 2199, so the dates used by the tests fall inside it; a
    // test of the validity limits passes its own.
    void klasseAnlegen(qint64 id, int vereinsart, int von, int bis, int finanzkto,
                       const QString& gueltigAb = QStringLiteral("2018-01-01"),
                       const QString& gueltigBis = QStringLiteral("2199-12-31"), int ivwz = 1)
    {
        db().exec(QStringLiteral("insert into kontenklassen (id, vereinsart_id, von_kto, bis_kto, gueltig_ab, "
                                 "gueltig_bis, finanzkto, ivwz_aenderbar) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, vereinsart, von, bis, gueltigAb, gueltigBis, finanzkto, ivwz});
    }

    // An account of the current period, free and bookable by hand unless told.
    qint64 kontoAnlegen(int nummer, const QString& sonderfunktion = QString(), int gesperrt = 2,
                        int manuell = 1, qint64 periode = kPeriode)
    {
        // Period id and account number are joined as digits: 2401000004711 and 4000 give
        // 24010000047114000. The same number in another period therefore gets another id.
        const qint64 id = QString::number(periode).append(QString::number(nummer)).toLongLong();
        // Follows the two classes from SetUp: 1500 goes to the financial class, 4000 to the other.
        // Numbers below 1000 would be given the financial class although they lie outside its
        // range.
        const qint64 klasse = nummer < 2000 ? kKlasseFinanz : kKlasseSach;
        // An empty sonderfunktion is stored as null, not as an empty text.
        db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                 "kontenklassen_id, eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, "
                                 "sonderfunktion, erstell_zeit, erstell_user) "
                                 "values (?, ?, ?, ?, ?, 2, ?, 1, ?, ?, '2024-01-01 10:00:00', 'Test')"),
                  {periode, nummer, id, QStringLiteral("Konto %1").arg(nummer), klasse, gesperrt, manuell,
                   sonderfunktion.isEmpty() ? QVariant() : QVariant(sonderfunktion)});
        return id;
    }

    // The defaults describe a plain, undeleted booking of the current period, so a test names only
    // what matters to it. Designated initialisers must follow the order of declaration, so moving
    // a field breaks callers that use them.
    struct Buchung {
        // Becomes part of the id, so it has to be unique within its period.
        qint64 zaehler = 1;
        // Both accounts are given by id, as kontoAnlegen returns it, not by account number.
        qint64 finkto = 0;
        qint64 gegenkto = 0;
        double betrag = 0;
        QString datum = QStringLiteral("2024-01-15");
        qint64 beleg = 1;
        // 2 stands for not deleted, 1 for deleted.
        int geloescht = 2;
        QString art = QStringLiteral("Sachkontenbuchung");
        int sortKennz = 10;
        QVariant splitt = QVariant();
        QVariant saldo = QVariant();  // stored running balance
        // Changing the period does not move the date; a booking of another year needs both.
        qint64 periode = kPeriode;
    };

    qint64 buchen(const Buchung& b)
    {
        // The counter is padded to six digits: 1 in the current period gives 2401000004711000001.
        // Seven digits would exceed the range of qint64, and toLongLong would then return 0.
        const qint64 id = QString::number(b.periode).append(QString::number(b.zaehler).rightJustified(6, u'0'))
                              .toLongLong();
        db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, "
                                 "datum, betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, "
                                 "splitt_referenz, betrag_gesamt_linie, erstell_zeit, erstell_user, geloescht, "
                                 "haupt_sort_kennz, art) values (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, "
                                 "'2024-01-01 10:00:00', 'Test', ?, ?, ?)"),
                  {b.periode, b.zaehler, id, b.beleg, b.datum, b.betrag, b.finkto, b.gegenkto, b.splitt, b.saldo,
                   b.geloescht, b.sortKennz, b.art});
        return id;
    }

    QVariant wert(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
};
