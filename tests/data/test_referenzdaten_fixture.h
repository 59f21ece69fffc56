/*
 * Gives the reference-data tests a database that one reload has already filled, and the helpers to
 * add data and read it back. SetUp starts the data module and runs that reload without a current
 * period; a test then adds periods, accounts and assets and reloads again. Periods are made
 * current through global variables, which the reload reads, so a period has to be chosen before
 * the reload meant for it. The writing helpers go through zeileEinfuegen, apart from the chart
 * copied from the templates by one statement. The reading helpers render values with SQL's
 * quote(), so that comparisons also notice a changed kind of value.
 */
#pragma once

// Shared set-up of the reference-data tests: a club database from the
// schema, the data module started, periods, accounts and assets written
// directly (the period loader and the screens are not needed here).

#include "ProgramEnvironment.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace referenz_test {

// Inserts a row with the given values; NOT NULL columns without a default
// that the test does not care about get 0 or the empty text, so that the
// fixture keeps working when other areas add columns to their tables.
inline void zeileEinfuegen(Database& db, const QString& tabelle, const QVariantMap& werte)
{
    Dataset info(db);
    info.setSql(QStringLiteral("select name, type, \"notnull\", dflt_value, pk from pragma_table_info(?)"));
    info.setParams({tabelle});
    info.open();
    QStringList spalten;
    QVariantList params;
    for (info.first(); !info.eof(); info.next()) {
        const QString name = info.field(0).toString();
        // A given value takes precedence even if it is null, which then writes NULL explicitly. A
        // name in werte that the table does not have is passed over without an error.
        if (werte.contains(name)) {
            spalten << Database::quoted(name);
            params << werte.value(name);
        } else if (info.field(2).toInt() == 1 && info.field(3).isNull() && info.field(4).toInt() == 0) {
            // Reached only by required columns without a default that are not part of the primary
            // key. The type is matched by parts of its name, much as SQLite itself does: INTEGER
            // and BIGINT both contain INT and get 0.
            const QString typ = info.field(1).toString().toUpper();
            spalten << Database::quoted(name);
            if (typ.contains(QLatin1String("INT")))
                params << QVariant(qint64(0));
            else if (typ.contains(QLatin1String("REAL")) || typ.contains(QLatin1String("FLOA"))
                     || typ.contains(QLatin1String("DOUB")))
                params << QVariant(0.0);
            else
                params << QVariant(QString());
        }
    }
    // One placeholder per column. Names and values were appended in pairs above, so their order
    // matches.
    QStringList fragen;
    for (int i = 0; i < spalten.size(); ++i)
        fragen << QStringLiteral("?");
    // Passing the three texts to arg() in one call keeps a percent sign inside one of them from
    // being taken for another placeholder.
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(Database::quoted(tabelle), spalten.join(QStringLiteral(", ")), fragen.join(QStringLiteral(", "))),
            params);
}

// One row as SQL literals ("10, 'GESPERRT', NULL, 100.0"), so that a case
// states every column with its stored kind.
inline QString zeileAlsText(Database& db, const QString& tabelle, const QString& bedingung)
{
    QStringList ausdruecke;
    for (const QString& spalte : db.columnNames(tabelle))
        ausdruecke << QStringLiteral("quote(%1)").arg(Database::quoted(spalte));
    Dataset q(db);
    // The condition goes into the statement as it is, so it must be valid SQL with its texts
    // already quoted.
    q.setSql(QStringLiteral("select %1 from %2 where %3")
                 .arg(ausdruecke.join(QStringLiteral(", ")), Database::quoted(tabelle), bedingung));
    q.open();
    // Returns a readable marker instead of an arbitrary row. Account 752 of chart type 10 has two
    // templates, so without a date in the condition the result would be "<2 Zeilen>".
    if (q.recordCount() != 1)
        return QStringLiteral("<%1 Zeilen>").arg(q.recordCount());
    QStringList werte;
    for (int i = 0; i < q.fieldCount(); ++i)
        werte << q.field(i).toString();
    return werte.join(QStringLiteral(", "));
}

inline qint64 anzahl(Database& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toLongLong();
}

// Every row of a table in a fixed order, as text.
inline QStringList tabelleAlsText(Database& db, const QString& tabelle)
{
    QStringList ausdruecke;
    for (const QString& spalte : db.columnNames(tabelle))
        ausdruecke << QStringLiteral("quote(%1)").arg(Database::quoted(spalte));
    Dataset q(db);
    // Sorts by the same text it returns, which makes the order independent of how the rows are
    // stored. Equal rows remain as separate lines, so a duplicate is noticed.
    q.setSql(QStringLiteral("select %1 from %2 order by %1")
                 .arg(ausdruecke.join(QStringLiteral(" || ',' || ")), Database::quoted(tabelle)));
    q.open();
    QStringList zeilen;
    for (q.first(); !q.eof(); q.next())
        zeilen << q.field(0).toString();
    return zeilen;
}

// The tables whose contents the tests compare. The order is fixed, so two snapshots made one after
// the other line up.
inline const QStringList& referenzTabellen()
{
    static const QStringList t = {
        QStringLiteral("vereinsart"),     QStringLiteral("kontenklassen"),     QStringLiteral("mwstschluessel"),
        QStringLiteral("mwstkennzahlen"), QStringLiteral("mwstsperrungen"),    QStringLiteral("euerschluessel"),
        QStringLiteral("euerschluessel_av"), QStringLiteral("anlagenklassen"), QStringLiteral("ktoplan_vorlage")};
    return t;
}

} // namespace referenz_test

class ReferenzdatenTest : public DataModuleTest {
protected:
    // The base class has to come first, since the database and Form_DataCon are used right after
    // it. The template flag must be set before the reload, or the templates would be missing at
    // the start of a test.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The asset master table belongs to the asset area; without it the
        // tests bring the columns the reload touches.
        db().exec(QStringLiteral("create table if not exists anlagenstammsatz (id integer primary key, "
                                 "vereinsstamm_id integer, anlagenklasser_id integer, datum_afa_begin text)"));
        Form_DataCon->VorlageUebernommen = true;
        // As at the start of the club edition: no period is current yet.
        ReferenzdatenAktualisieren();
    }

    Database& db() { return env->db(); }

    // A club period made current as the period loader would.
    qint64 periodeAnlegen(int vereinsart, const QDate& beginn, qint64 vereinsnummer = 4711)
    {
        // The id is the year and month followed by the club number padded to nine digits: January
        // 2024 and 4711 give 2401000004711. Two periods of one club in the same month would
        // collide.
        const qint64 id = QStringLiteral("%1%2")
                              .arg(beginn.toString(QStringLiteral("yyMM")))
                              .arg(vereinsnummer, 9, 10, QLatin1Char('0'))
                              .toLongLong();
        // The period is year times 100 plus month, such as 202401. The year ends one day before
        // the anniversary of its start, so one beginning on 2022-07-01 ends on 2023-06-30.
        referenz_test::zeileEinfuegen(
            db(), QStringLiteral("vereinsstamm"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("vereinsnummer"), vereinsnummer},
             {QStringLiteral("periode"), beginn.year() * 100 + beginn.month()},
             {QStringLiteral("vereinsname"), QStringLiteral("TSV Testhausen")},
             {QStringLiteral("begin_wj"), beginn.toString(QStringLiteral("yyyy-MM-dd"))},
             {QStringLiteral("ende_wj"), beginn.addYears(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))},
             {QStringLiteral("vereinsart_id"), vereinsart}});
        periodeWaehlen(id, vereinsart, beginn);
        return id;
    }

    // Sets only the global variables and does not touch the database, so the row of the period
    // should already exist.
    static void periodeWaehlen(qint64 id, int vereinsart, const QDate& beginn)
    {
        AktVereinsstammID = id;
        Vereinsart = vereinsart;
        BeginnWJ = beginn;
        EndeWJ = beginn.addYears(1).addDays(-1);
    }

    // Keys that are not given are stored as NULL. The id is the period's id times 100000 plus the
    // account number, which leaves room for numbers of up to five digits.
    void kontoAnlegen(qint64 periode, qint64 nummer, const QString& name, const QVariant& einn = QVariant(),
                      const QVariant& ausg = QVariant(), qint64 bebuchbar = 1)
    {
        referenz_test::zeileEinfuegen(db(), QStringLiteral("ktoplan"),
                                      {{QStringLiteral("vereinsstamm_id"), periode},
                                       {QStringLiteral("ktonummer"), nummer},
                                       {QStringLiteral("id"), periode * 100000 + nummer},
                                       {QStringLiteral("ktobezeichnung"), name},
                                       {QStringLiteral("eigener_plan"), 1},
                                       {QStringLiteral("gesperrt"), 2},
                                       {QStringLiteral("aenderbar"), 1},
                                       {QStringLiteral("manuel_bebuchbar"), bebuchbar},
                                       {QStringLiteral("einn_euerschluessel_id"), einn},
                                       {QStringLiteral("ausg_euerschluessel_id"), ausg},
                                       {QStringLiteral("erstell_zeit"), QStringLiteral("2024-06-15 09:05:00")},
                                       {QStringLiteral("erstell_user"), QStringLiteral("Test")}});
    }

    // The period's chart from the templates valid on its first day, as the
    // club creation makes it.
    void kontenplanAusVorlage(qint64 periode, int vereinsart, const QDate& beginn)
    {
        const QString tag = beginn.toString(QStringLiteral("yyyy-MM-dd"));
        // The two dates pick the template valid on that day: for account 752 of chart type 10 the
        // first row in 2018, the second from 2019. kontenklassen_id is not filled here and stays
        // open for the reload.
        db().exec(QStringLiteral(
                      "insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, gesperrt, "
                      "aenderbar, manuel_bebuchbar, prozent_i, prozent_v, prozent_z, prozent_w, ust_mwstschluessel_id, "
                      "vst_mwstschluessel_id, einn_euerschluessel_id, ausg_euerschluessel_id, sonderfunktion, "
                      "erstell_zeit, erstell_user) "
                      "select ?, ktonummer, ? * 100000 + ktonummer, ktobezeichnung, 2, gesperrt, aenderbar, "
                      "manuel_bebuchbar, prozent_i, prozent_v, prozent_z, prozent_w, ust_mwstschluessel_id, "
                      "vst_mwstschluessel_id, einn_euerschluessel_id, ausg_euerschluessel_id, sonderfunktion, "
                      "'2024-06-15 09:05:00', 'Test' from ktoplan_vorlage where vereinsart_id = ? "
                      "and gueltig_ab <= ? and gueltig_bis >= ?"),
                  {periode, periode, vereinsart, tag, tag});
    }

    // The class is stored as given, without checking that it suits the date, so tests can set up
    // assets that the reload has to handle.
    void anlageAnlegen(qint64 id, qint64 periode, qint64 klasse, const QVariant& afaBeginn)
    {
        referenz_test::zeileEinfuegen(db(), QStringLiteral("anlagenstammsatz"),
                                      {{QStringLiteral("id"), id},
                                       {QStringLiteral("vereinsstamm_id"), periode},
                                       {QStringLiteral("anlagenklasser_id"), klasse},
                                       {QStringLiteral("datum_afa_begin"), afaBeginn}});
    }

    qint64 anlagenklasse(qint64 anlage)
    {
        return db().scalar(QStringLiteral("select anlagenklasser_id from anlagenstammsatz where id = ?"), {anlage})
            .toLongLong();
    }
};
