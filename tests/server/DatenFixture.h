/*
 * Builds one test's club in the local database and, unless schluesselVorab is off, brings the
 * server to the same state. The local rows are inserted first; the data key, the period and the
 * donors then go to the server under one hold of the write lock, which SetUp frees at the end.
 * Tests change data or call ladenUndSpeichern and compare text pictures of the rows: lokal and
 * abbild give the local side, blobs, historie and sperrnutzer the server's.
 */
#pragma once

// A club held online with one period (an account, two bookings, a
// document) and two donors, as its creation leaves it: version 1 of each
// on the server, the write lock free. For the tests of the club's data on
// the server.

#include "OnlineFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QFile>
#include <QVariantMap>

namespace server_daten {

inline const QString kEigener = QStringLiteral("Eigener Nutzer eingetragen");

class Daten : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        arbeitsplatz(QStringLiteral("Arbeitsplatz A"));
        // Ids are built from the club's number, so that clubs of different tests do not share
        // them: club 200000 has the periods 20000001 and 20000002. Only p1 gets rows here; p2 is
        // an id for tests that call periode with it.
        p1 = verein * 100 + 1;
        p2 = verein * 100 + 2;
        periode(p1, 2023);
        OnlineModus = 1;
        NurLesen = 2;
        env->now = QDateTime(QDate(2024, 6, 15), QTime(9, 0, 0, 125));
        if (schluesselVorab) {
            // An online club as its creation leaves it: version 1 of its
            // period and donors on the server.
            datenschluesselHinterlegen();
            // The write lock taken in datenschluesselHinterlegen is still held here. Both uploads
            // run under it, and ServerBlockierungFreigeben below ends it.
            ASSERT_TRUE(Form_Sys_Update_Anmeld->BuchungsdatenAufServerSchreiben(QString::number(p1)));
            ASSERT_TRUE(Form_Sys_Update_Anmeld->SpenderAufServerSchreiben(nummer));
            // The local mark follows by hand to the version the donors now have on the server;
            // OnlineTest::SetUp inserted it as 0.
            env->db().exec(QStringLiteral("update vereine set version_spender = 1"));
            ASSERT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
            // A time read from env->now during the test then differs from those of the upload.
            env->now = env->now.addSecs(60);
        }
    }

    void arbeitsplatz(const QString& kennung)
    {
        // Truncate drops the former name, so a second call turns the program into another
        // workstation. The Reports folder has to exist, as open does not create it.
        QFile f(env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((kennung + u'\n').toUtf8());
    }

    // A row with the given values; other required columns get 0 or ''.
    void zeile(const QString& tabelle, const QVariantMap& werte)
    {
        // The column list comes from the database itself, so callers name only the values that
        // matter to them. A key in werte that matches no column name exactly, case included, is
        // passed over without an error.
        Database& db = env->db();
        Dataset q(db);
        q.setSql(QStringLiteral("select name, lower(type), \"notnull\" from pragma_table_info(?)"));
        q.setParams({tabelle});
        q.open();
        QStringList namen;
        QVariantList liste;
        for (q.first(); !q.eof(); q.next()) {
            const QString name = q.field(0).toString();
            // A given value wins. A NOT NULL column without one gets '' or 0 by its type, even
            // where the table declares a default; a nullable column stays out of the insert.
            if (werte.contains(name))
                liste << werte.value(name);
            else if (q.field(2).toInt() == 1)
                liste << (q.field(1).toString().contains(QLatin1String("text")) ? QVariant(QStringLiteral(""))
                                                                                 : QVariant(qint64(0)));
            else
                continue;
            // Names and values grow in step, and the continue above skips both, so that each
            // placeholder meets its own column.
            namen << name;
        }
        // Names cannot be bound in SQL and go into the text, the values are bound; three columns
        // give (?,?,?).
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(tabelle, namen.join(u','), QStringList(namen.size(), QStringLiteral("?")).join(u',')),
                liste);
    }

    // A period with an account, two bookings and a document, and the club's donors.
    void periode(qint64 id, int jahr)
    {
        // The apostrophe here and the umlauts below show up in a comparison when a path builds SQL
        // without escaping or loses the encoding.
        zeile(QStringLiteral("vereinsstamm"), {{QStringLiteral("id"), id},
                                               {QStringLiteral("vereinsnummer"), verein},
                                               {QStringLiteral("vereinsname"), QStringLiteral("TSV O'Neill e.V.")},
                                               {QStringLiteral("begin_wj"), QStringLiteral("%1-01-01").arg(jahr)},
                                               {QStringLiteral("ende_wj"), QStringLiteral("%1-12-31").arg(jahr)}});
        zeile(QStringLiteral("ktoplan"), {{QStringLiteral("vereinsstamm_id"), id},
                                          {QStringLiteral("id"), id * 10 + 1},
                                          {QStringLiteral("ktonummer"), 1000},
                                          {QStringLiteral("ktobezeichnung"), QStringLiteral("Kasse")}});
        // For id 20000001 and 2023: booking 2000000101 of 2023-03-01 with 12.5 and 2000000102 of
        // 2023-03-02 with 25, both on account 200000011. The fixed 0 before the day holds up to
        // nine bookings.
        for (int i = 1; i <= 2; ++i)
            zeile(QStringLiteral("buchungen"), {{QStringLiteral("vereinsstamm_id"), id},
                                                {QStringLiteral("id"), id * 100 + i},
                                                {QStringLiteral("zaehler_verein_per"), i},
                                                {QStringLiteral("datum"), QStringLiteral("%1-03-0%2").arg(jahr).arg(i)},
                                                {QStringLiteral("betrag_eingabe"), 12.5 * i},
                                                {QStringLiteral("bemerkung"), QStringLiteral("Beitrag Ä%1").arg(i)},
                                                {QStringLiteral("finkto_ktoplan_id"), id * 10 + 1},
                                                {QStringLiteral("gegenkto_ktoplan_id"), id * 10 + 1}});
        zeile(QStringLiteral("dokumente"), {{QStringLiteral("vereinsstamm_id"), id}, {QStringLiteral("id"), id}});
        // Donors belong to the club and not to a period, so a second call for another period finds
        // two and adds none.
        if (env->db().scalar(QStringLiteral("select count(*) from spender where vereinsnummer = ?"), {verein}).toInt() == 0)
            for (int i = 1; i <= 2; ++i)
                zeile(QStringLiteral("spender"), {{QStringLiteral("id"), verein * 10 + i},
                                                  {QStringLiteral("zaehler_verein"), i},
                                                  {QStringLiteral("vereinsnummer"), verein},
                                                  {QStringLiteral("nachname"), QStringLiteral("Müller %1").arg(i)}});
    }

    // The club's local rows, table by table.
    QStringList lokal(const QString& tabelle, const QString& bedingung)
    {
        Dataset q(env->db());
        // Sorted by the first three columns, so the table needs at least three; bedingung goes
        // into the statement as it stands.
        q.setSql(QStringLiteral("select * from %1 where %2 order by 1, 2, 3").arg(tabelle, bedingung));
        q.open();
        QStringList z;
        for (q.first(); !q.eof(); q.next()) {
            QStringList teile;
            // NULL is spelled out, so that a comparison tells it from an empty text.
            for (int c = 0; c < q.fieldCount(); ++c)
                teile << (q.field(c).isNull() ? QStringLiteral("NULL") : q.field(c).toString());
            z << teile.join(u'|');
        }
        return z;
    }
    QStringList abbild(qint64 p)
    {
        // The period's own row is found by id, its accounts, bookings and documents by
        // vereinsstamm_id. The donors hang on the club, so the pictures of p1 and p2 contain the
        // same ones.
        const QString v = QStringLiteral("vereinsstamm_id = %1").arg(p);
        return lokal(QStringLiteral("vereinsstamm"), QStringLiteral("id = %1").arg(p)) + lokal(QStringLiteral("ktoplan"), v)
            + lokal(QStringLiteral("buchungen"), v) + lokal(QStringLiteral("dokumente"), v)
            + lokal(QStringLiteral("spender"), QStringLiteral("vereinsnummer = %1").arg(verein));
    }
    qint64 lokalerWert(const QString& sql) { return env->db().scalar(sql).toLongLong(); }

    // Load the period for writing and save it, as a change of period does.
    bool ladenUndSpeichern(qint64 p)
    {
        // The global period id stays at p after the call. A refused lock ends the method before
        // the version is fetched, and a failed fetch before anything is saved.
        AktVereinsstammID = p;
        if (Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("0")) != QLatin1String("in Ordnung")
            || !Form_Sys_Update_Anmeld->VersionstandVonServerHolenUndLokalEintragen(QString::number(p)))
            return false;
        return Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern();
    }

    QStringList blobs()
    {
        return serverZeilen(QStringLiteral("online_datenbestand_xq"),
                            QStringLiteral("vereinsstamm, version, art_buchungen_spender"));
    }
    QStringList historie()
    {
        return serverZeilen(QStringLiteral("online_historie_xq"), QStringLiteral("vereinsstamm, version, datenart"));
    }
    QString sperrnutzer()
    {
        // Gives one text such as write_nutzer=NULL|version_spender=1 while nobody holds the lock,
        // and an empty one when the server has no row for the club.
        return serverZeilen(QStringLiteral("online_vereine_xq"), QStringLiteral("write_nutzer, version_spender")).value(0);
    }

    TForm_Sys_Update_Anmeld& f() { return *Form_Sys_Update_Anmeld; }
    qint64 p1 = 0;
    qint64 p2 = 0;
    // Read in SetUp, so a derived fixture has to change it earlier, in its constructor. Without it
    // no key and no data go to the server and the clock stays at 9:00.
    bool schluesselVorab = true;
};

} // namespace server_daten
