/*
 * Stores bookings for the evaluation tests and reads tables back as text that can be compared. Ids
 * are built by joining digits, so a test can name an account or a booking without a query. The
 * booking writer takes both account ids from the same rule, and the table snapshots run one query
 * per table through the row formatter. AktVereinsstammID is shared program state and stands in
 * wherever a period of 0 is given.
 */
#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Dataset.h"

#include <QDirIterator>
#include <QFile>

// Joins the digits of the period and the number: period 12 and number 100 give 12100. Nothing is
// looked up, so a number missing from the chart still yields an id.
qint64 AuswertungTest::konto(int nummer, qint64 periode)
{
    return (QString::number(periode ? periode : AktVereinsstammID) + QString::number(nummer)).toLongLong();
}

qint64 AuswertungTest::schreiben(const Zeile& z)
{
    const qint64 periode = z.periode ? z.periode : AktVereinsstammID;
    // The counter is padded to six digits: period 12 and counter 20 give 12000020. A longer
    // counter is not cut but lengthens the id.
    const qint64 id = (QString::number(periode) + QString::number(z.zaehler).rightJustified(6, u'0')).toLongLong();
    QVariant schluessel;
    if (z.schluessel >= 0) {
        schluessel = db().scalar(QStringLiteral("select id from mwstschluessel where vereinsart_id = ? and "
                                                "schluessel = ? order by gueltig_bis desc"),
                                 {Vereinsart, z.schluessel});
        // A missing key fails the test without stopping it; the insert below still runs.
        EXPECT_TRUE(schluessel.isValid()) << "VAT key " << z.schluessel;
    }
    // bank_man_uebern and erstell_zeit are constants among the values, so the parameter list
    // passes over them. A new column needs its place in all three lists.
    db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                             "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bemerkung, prozent_i, prozent_v, "
                             "prozent_z, prozent_w, mwst_beruecks_i, mwst_beruecks_v, mwst_beruecks_z, "
                             "mwst_beruecks_w, mwst_betrag, mwstschluessel_id, kst5proz, bank_man_uebern, "
                             "splitt_referenz, finkto_referenz, erstell_zeit, erstell_user, geloescht, art, "
                             "ust_bemess_mwstkennzahlen_id, ust_bemess_wert, ust_steuer_mwstkennzahlen_id, "
                             "ust_steuer_wert, vst_steuer_mwstlennzahlen_id, vst_steuer_wert) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, "
                             "'2024-01-01 10:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {periode, z.zaehler, id, z.beleg, z.datum, z.betrag, konto(z.fin, periode), konto(z.gegen, periode),
               z.bemerkung.isNull() ? QVariant() : QVariant(z.bemerkung), z.prozent[0], z.prozent[1], z.prozent[2],
               z.prozent[3], z.haken[0], z.haken[1], z.haken[2], z.haken[3], z.mwst, schluessel, z.kst5, z.splitt,
               z.finktoReferenz, z.erstellUser, z.geloescht, z.art, z.ustBemKz, z.ustBemWert, z.ustSteuKz,
               z.ustSteuWert, z.vstKz, z.vstWert});
    return id;
}

QVariantMap AuswertungTest::statistik(qint64 buchungId)
{
    Dataset q(db());
    q.setSql(QStringLiteral("select * from buchungen_statistik where buchungen_id = ?"));
    q.setParams({buchungId});
    q.open();
    QVariantMap m;
    if (q.eof())
        return m;
    EXPECT_EQ(q.recordCount(), 1) << "one statistics row per booking";
    for (int i = 0; i < q.fieldCount(); ++i)
        m.insert(q.fieldNames().at(i), q.field(i).value());
    return m;
}

QStringList AuswertungTest::abbildVon(const QString& sql)
{
    Dataset q(db());
    q.setSql(sql);
    q.open();
    QStringList zeilen;
    for (q.first(); !q.eof(); q.next()) {
        QStringList felder;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant w = q.field(i).value();
            // N keeps a null apart from an empty text, which leaves nothing between the bars.
            if (w.isNull())
                felder << QStringLiteral("N");
            else if (w.metaType().id() == QMetaType::Double)
                felder << QString::number(w.toDouble(), 'g', 17);
            else
                felder << w.toString();
        }
        zeilen << felder.join(u'|');
    }
    // Sorting the finished lines as text makes snapshots independent of the row order; an "order
    // by" in the query has no effect on the result.
    zeilen.sort();
    return zeilen;
}

QMap<QString, QStringList> AuswertungTest::abbild(const QStringList& tabellen)
{
    QMap<QString, QStringList> a;
    for (const QString& t : tabellen)
        a.insert(t, abbildVon(QStringLiteral("select * from ") + Database::quoted(t)));
    return a;
}

void AuswertungTest::journalVorlagenAuslegen()
{
    QDirIterator it(QStringLiteral(":/journalvorlagen/Reports"));
    while (it.hasNext()) {
        const QString quelle = it.next();
        const QString ziel = env->dataFolder() + QStringLiteral("Reports/") + it.fileName();
        // QFile::copy does not overwrite, so a template left from an earlier call has to go first.
        QFile::remove(ziel);
        ASSERT_TRUE(QFile::copy(quelle, ziel)) << ziel.toStdString();
    }
}
