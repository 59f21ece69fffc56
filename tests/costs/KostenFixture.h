/*
 * Sets up the same accounts and cost centres in several periods, so tests can compare or carry
 * costs across years. Ids are computed from period and number, which lets writers and tests name a
 * row without querying for it. Bookings go through the inherited buchen() and are then completed
 * by updates; cost centres and cost rows are inserted directly. abbild() captures a whole table,
 * for comparing its state before and after an action.
 */
#pragma once

// Three periods of club 4711 (2022, 2023, 2024 current) with a financial
// and an expense account each, two cost centres per period, and writers
// for distributed bookings and cost rows.

#include "PeriodenFixture.h"
#include "platform/sql/Dataset.h"

#include <QStringList>

class KostenTest : public PeriodenTest {
protected:
    // The digits are 2301 followed by the club number 4711 padded to nine places, matching the
    // 202301 and 4711 passed to periodeAnlegen().
    static constexpr qint64 kP2023 = Q_INT64_C(2301000004711);
    static constexpr qint64 kP2022 = Q_INT64_C(2201000004711);

    void SetUp() override
    {
        PeriodenTest::SetUp();
        periodeAnlegen(kP2023, 4711, 202301, QStringLiteral("TSV Musterstadt"), QStringLiteral("2023-01-01"),
                       QStringLiteral("2023-12-31"));
        periodeAnlegen(kP2022, 4711, 202201, QStringLiteral("TSV Musterstadt"), QStringLiteral("2022-01-01"),
                       QStringLiteral("2022-12-31"));
        // The numbers repeat in each period; the rows stay apart because their ids contain the
        // period.
        for (qint64 p : {kPeriode, kP2023, kP2022}) {
            kontoAnlegen(1000, QString(), 2, 1, p);
            kontoAnlegen(4000, QString(), 2, 1, p);
            kostenstelleAnlegen(p, 10, QStringLiteral("Fußball"));
            kostenstelleAnlegen(p, 11, QStringLiteral("Tennis"));
        }
    }

    static qint64 kontoId(qint64 periode, int nummer)
    {
        // Joins the decimal digits: period 2301000004711 and account 1000 give 23010000047111000.
        // With four-digit accounts this is 17 digits, well within qint64.
        return QString::number(periode).append(QString::number(nummer)).toLongLong();
    }
    // Leaves three digits for the number: 10 in period 2301000004711 gives 2301000004711010.
    // Numbers must stay below 1000, or they would run into the ids of another period.
    static qint64 kstId(qint64 periode, int nummer) { return periode * 1000 + nummer; }

    void kostenstelleAnlegen(qint64 periode, int nummer, const QString& name)
    {
        db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) "
                                 "values (?, ?, ?, ?)"),
                  {periode, kstId(periode, nummer), nummer, name});
    }

    // Describes one booking; a test sets just the fields it cares about. The defaults are an
    // expense of 119 including 19 tax, so 100 net. The tax is a QVariant so that it can also be
    // null.
    struct Verteilt {
        qint64 zaehler = 1;
        double betrag = -119;
        QVariant mwst = -19.0;
        QList<std::pair<int, double>> stellen; // cost-centre number (0 = none), percent
        int geloescht = 2;
        QString art = QStringLiteral("Sachkontenbuchung");
        qint64 periode = kPeriode;
        QString datum = QStringLiteral("2024-03-01");
        qint64 beleg = 1;
    };

    qint64 verteilt(const Verteilt& v)
    {
        Buchung b;
        b.zaehler = v.zaehler;
        // Both accounts are derived from the booking's own period, so a booking for 2023 never
        // points to accounts of another year.
        b.finkto = kontoId(v.periode, 1000);
        b.gegenkto = kontoId(v.periode, 4000);
        b.betrag = v.betrag;
        b.geloescht = v.geloescht;
        b.art = v.art;
        b.periode = v.periode;
        b.datum = v.datum;
        b.beleg = v.beleg;
        const qint64 id = buchen(b);
        // Tax and remark are added afterwards, using the id that buchen() returned.
        db().exec(QStringLiteral("update buchungen set mwst_betrag = ?, bemerkung = ? where id = ?"),
                  {v.mwst, QStringLiteral("Buchung %1").arg(v.zaehler), id});
        for (int k = 0; k < v.stellen.size(); ++k) {
            const auto [nummer, prozent] = v.stellen[k];
            // {{10, 50}, {0, 25}} sets kst1 to centre 10 with 50 percent and kst2 to a null id
            // with 25 percent. Both %1 take the same slot number, starting at 1.
            db().exec(QStringLiteral("update buchungen set kst%1_id = ?, kst%1proz = ? where id = ?").arg(k + 1),
                      {nummer ? QVariant(kstId(v.periode, nummer)) : QVariant(), prozent, id});
        }
        return id;
    }

    // A manual (2) or budget (3) row.
    void kostenzeile(qint64 periode, int art, int kst, double betrag, const QString& datum, qint64 beleg,
                     const QString& bemerkung = QString())
    {
        // Decides which amount columns are filled: a budget row uses wert_budget and leaves gross
        // and net null, a manual row does the reverse, with gross equal to net. An empty remark is
        // stored as null.
        const bool budget = art == 3;
        db().exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, kst_kstplan_id, "
                                 "kto_ktoplan_id, bemerkung, belegnummer, einnahme_ausgabe, prozent_aus_buchh, "
                                 "wert_ist_brutto, wert_ist_netto, wert_budget) values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                  {periode, datum, art, kstId(periode, kst), kontoId(periode, 4000),
                   bemerkung.isEmpty() ? QVariant() : QVariant(bemerkung), beleg, betrag < 0 ? 2 : 1,
                   budget ? QVariant() : QVariant(betrag), budget ? QVariant() : QVariant(betrag),
                   budget ? QVariant(betrag) : QVariant()});
    }

    // Every row of a table as text, in rowid order.
    QStringList abbild(const QString& tabelle)
    {
        // A missing table gives a marker line and an empty one an empty list, so a comparison also
        // notices a table being created.
        if (!db().hasTable(tabelle))
            return {QStringLiteral("(keine Tabelle)")};
        Dataset q(db());
        // A table name cannot be a bound parameter, so it is inserted into the text. The fixed
        // order keeps two captures comparable.
        q.setSql(QStringLiteral("select * from %1 order by rowid").arg(tabelle));
        QStringList zeilen;
        for (q.open(); !q.eof(); q.next()) {
            QStringList z;
            for (int i = 0; i < q.fieldCount(); ++i)
                z << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).toString());
            zeilen << z.join(u'|');
        }
        return zeilen;
    }
};
