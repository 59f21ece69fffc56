// Rebuild of the derived cost rows over three periods.

#include "KostenFixture.h"
#include "costs/KstAbleitung.h"

namespace {

// Fills three periods before each test, so that a rebuild for one period and its predecessor can
// be checked both for the rows it writes and for those it must leave out. The tests reach single
// bookings through the ids kept here and compare whole result sets as text.
class Neuaufbau : public KostenTest {
protected:
    void SetUp() override
    {
        KostenTest::SetUp();
        // Current period: one booking over two cost centres, and bookings
        // that must yield nothing.
        b1 = verteilt({.zaehler = 1, .stellen = {{10, 50}, {11, 50}}});
        // Marked deleted: although fully assigned to cost centre 10, it may not show up among the
        // derived rows.
        verteilt({.zaehler = 2, .stellen = {{10, 100}}, .geloescht = 1});
        // Has the same full assignment as a normal booking and is kept out by its art alone.
        verteilt({.zaehler = 3, .stellen = {{10, 100}}, .art = QStringLiteral("AnlagenVorsteuerAufwand")});
        // The first slot names no cost centre. The whole booking is then passed over, including
        // the 50 percent for centre 11, and its kst_zuordnung_prozent stays null.
        b4 = verteilt({.zaehler = 4, .stellen = {{0, 50}, {11, 50}}});
        b5 = verteilt({.zaehler = 5, .mwst = QVariant(), .stellen = {}});
        // Without VAT, gross and net are both -50, unlike the current period's booking, where they
        // differ.
        verteilt({.zaehler = 1, .betrag = -50, .mwst = 0.0, .stellen = {{11, 100}}, .periode = kP2023,
                  .datum = QStringLiteral("2023-05-02")});
        // The oldest period's only booking. A rebuild for 2024 and 2023 ignores it; a rebuild for
        // 2022 turns it into one row of -30.
        verteilt({.zaehler = 1, .betrag = -30, .mwst = 0.0, .stellen = {{10, 100}}, .periode = kP2022,
                  .datum = QStringLiteral("2022-05-02")});
        // A stale derived row of the oldest period, and manual and budget rows.
        db().exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, buch_man_budget, buchungen_id, "
                                 "kst_kstplan_id, kto_ktoplan_id, wert_ist_brutto) values (?, 1, 1, ?, ?, -30)"),
                  {kP2022, kstId(kP2022, 10), kontoId(kP2022, 4000)});
        // Kind 2 marks manual rows and kind 3 budget rows. The four written from here on must
        // survive every rebuild, whichever periods it covers.
        kostenzeile(kP2022, 2, 10, -5, QStringLiteral("2022-06-01"), 1);
        kostenzeile(kP2023, 2, 10, -7, QStringLiteral("2023-06-01"), 1);
        kostenzeile(kP2023, 3, 10, -700, QStringLiteral("2023-01-01"), 2);
        kostenzeile(kPeriode, 2, 11, 12, QStringLiteral("2024-06-01"), 1);
    }

    void neuAufbauen(qint64 periode, qint64 vorperiode) { rebuildDerivedCostRows(db(), periode, vorperiode, 0); }

    // Gives each result row as one string with its fields joined by a bar. Null is spelled out,
    // because the tests must tell it from 0 and from an empty text. The order is that of the
    // query, so a query giving several rows needs an order by.
    QStringList zeilen(const QString& sql, const QVariantList& params = {})
    {
        Dataset q(db());
        q.setSql(sql);
        q.setParams(params);
        QStringList z;
        for (q.open(); !q.eof(); q.next()) {
            QStringList s;
            for (int i = 0; i < q.fieldCount(); ++i)
                s << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).toString());
            z << s.join(u'|');
        }
        return z;
    }

    qint64 b1 = 0, b4 = 0, b5 = 0;
};

TEST_F(Neuaufbau, DerivedRowsOnlyForTheTwoPeriodsOtherKindsStay)
{
    neuAufbauen(kPeriode, kP2023);
    // Sorting by rowid also checks the order of writing: current period first, slot by slot, then
    // the previous one. Each half of the first booking is -59.5 gross and -50 net, so the whole is
    // -119 and -100. The stale row and the booking of 2022 are both absent: derived rows are
    // cleared beyond the two periods but made anew only for them.
    EXPECT_EQ(zeilen(QStringLiteral("select vereinsstamm_id, buch_man_budget, buchungen_id, kst_kstplan_id, "
                                    "kto_ktoplan_id, bemerkung, belegnummer, einnahme_ausgabe, prozent_aus_buchh, "
                                    "wert_ist_brutto, wert_ist_netto, datum from kstbuchungen "
                                    "where buch_man_budget = 1 order by rowid")),
              (QStringList{
                  QStringLiteral("%1|1|%2|%3|%4|Buchung 1|1|2|50|-59.5|-50|2024-03-01")
                      .arg(kPeriode).arg(b1).arg(kstId(kPeriode, 10)).arg(kontoId(kPeriode, 4000)),
                  QStringLiteral("%1|1|%2|%3|%4|Buchung 1|1|2|50|-59.5|-50|2024-03-01")
                      .arg(kPeriode).arg(b1).arg(kstId(kPeriode, 11)).arg(kontoId(kPeriode, 4000)),
                  QStringLiteral("%1|1|%2|%3|%4|Buchung 1|1|2|100|-50|-50|2023-05-02")
                      .arg(kP2023).arg(kP2023 * 1000000 + 1).arg(kstId(kP2023, 11)).arg(kontoId(kP2023, 4000)),
              }));
    // One manual row for each of the three periods plus the budget row of 2023.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstbuchungen where buch_man_budget in (2, 3)")).toInt(), 4);
    // The rebuild also writes to the booking itself: the sum of its slots, here 50 + 50.
    EXPECT_EQ(wert(QStringLiteral("select kst_zuordnung_prozent from buchungen where id = ?"), {b1}).toDouble(), 100);
    // Taken by no rebuild: slot 1 empty.
    EXPECT_TRUE(wert(QStringLiteral("select kst_zuordnung_prozent from buchungen where id = ?"), {b4}).isNull());
    EXPECT_EQ(wert(QStringLiteral("select mwst_betrag from buchungen where id = ?"), {b5}).toDouble(), 0);
}

TEST_F(Neuaufbau, PriorYearColumnsAndWorkTable)
{
    neuAufbauen(kPeriode, kP2023);
    // The table name is filled in by arg, since SQL cannot bind it; the period is bound. Sorting
    // by kind and gross value keeps the comparison independent of the order of insertion.
    const QString sql = QStringLiteral("select buch_man_budget, wert_ist_brutto, wert_ist_netto, wert_ist_brutto_vj, "
                                       "wert_ist_netto_vj, wert_budget from %1 where vereinsstamm_id = ? "
                                       "order by buch_man_budget, wert_ist_brutto");
    // In the previous period each actual value is repeated in its _vj column. The budget row has
    // its amount in wert_budget alone, so its other columns stay null.
    EXPECT_EQ(zeilen(sql.arg(QStringLiteral("kstbuchungen")), {kP2023}),
              (QStringList{QStringLiteral("1|-50|-50|-50|-50|null"), QStringLiteral("2|-7|-7|-7|-7|null"),
                           QStringLiteral("3|null|null|null|null|-700")}));
    // In the work table the same rows carry 0 as actual value and keep the amount only under _vj.
    // Summing over both periods thus keeps the years apart: -50 of 2023 adds nothing to the
    // current actual column.
    EXPECT_EQ(zeilen(sql.arg(QStringLiteral("tmp_kstbuchungen_vorjahre")), {kP2023}),
              (QStringList{QStringLiteral("1|0|0|-50|-50|null"), QStringLiteral("2|0|0|-7|-7|null"),
                           QStringLiteral("3|0|0|null|null|-700")}));
    // The current period is the reverse case: its own values stay and the _vj columns become 0.
    // The two equal lines are the halves of the first booking.
    EXPECT_EQ(zeilen(sql.arg(QStringLiteral("kstbuchungen")), {kPeriode}),
              (QStringList{QStringLiteral("1|-59.5|-50|0|0|null"), QStringLiteral("1|-59.5|-50|0|0|null"),
                           QStringLiteral("2|12|12|0|0|null")}));
    EXPECT_EQ(zeilen(sql.arg(QStringLiteral("tmp_kstbuchungen_vorjahre")), {kPeriode}),
              zeilen(sql.arg(QStringLiteral("kstbuchungen")), {kPeriode}));
    // The oldest period's rows travel along unchanged.
    EXPECT_EQ(zeilen(sql.arg(QStringLiteral("tmp_kstbuchungen_vorjahre")), {kP2022}),
              (QStringList{QStringLiteral("2|-5|-5|null|null|null")}));
}

TEST_F(Neuaufbau, WithoutPreviousPeriodTheWorkTableStaysUntouched)
{
    // A table of the same name with a foreign layout: dropping, refilling or altering it would
    // show in the comparison below.
    db().execScript(QStringLiteral("create table tmp_kstbuchungen_vorjahre (merkmal text); "
                                   "insert into tmp_kstbuchungen_vorjahre values ('alt')"));
    // 2022 becomes the current period. It is the oldest one, so the lookup in the next call finds
    // no predecessor.
    Form_DataCon->VariablenSetzen(kP2022, false);
    neuAufbauen(kP2022, Form_DataCon->GetVorperioden_ID_Vereinstamm(kP2022));
    EXPECT_EQ(abbild(QStringLiteral("tmp_kstbuchungen_vorjahre")), QStringList{QStringLiteral("alt")});
    // The bookings of 2023 and 2024 yield nothing here, as neither period is part of this rebuild.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstbuchungen where buch_man_budget = 1")).toInt(), 1);
    // The stale row also has -30 gross but points to booking 1. Excluding that id proves that the
    // row was derived anew and not merely left standing.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstbuchungen where buch_man_budget = 1 "
                                  "and vereinsstamm_id = ? and wert_ist_brutto = -30 and buchungen_id <> 1"),
                   {kP2022})
                  .toInt(),
              1);
    // With no previous period the _vj columns are not filled at all, not even with 0.
    EXPECT_TRUE(wert(QStringLiteral("select wert_ist_brutto_vj from kstbuchungen where buch_man_budget = 2 "
                                    "and vereinsstamm_id = ?"),
                     {kP2022})
                    .isNull());
}

TEST_F(Neuaufbau, AFailureHalfwayLeavesEveryTableAsBefore)
{
    // This first rebuild creates the work table, so that there is a filled state to fall back to.
    neuAufbauen(kPeriode, kP2023);
    // Changing the split from 50/50 to 40/60 makes the second rebuild produce other rows. Without
    // it, a rebuild that was not undone could look the same as the state before.
    db().exec(QStringLiteral("update buchungen set kst1proz = 40, kst2proz = 60 where id = ?"), {b1});
    // A budget row the work table does not have yet, so refilling that table would show as well.
    kostenzeile(kPeriode, 3, 10, -100, QStringLiteral("2024-01-01"), 3);
    const QStringList kst = abbild(QStringLiteral("kstbuchungen"));
    const QStringList buchungen = abbild(QStringLiteral("buchungen"));
    const QStringList tmp = abbild(QStringLiteral("tmp_kstbuchungen_vorjahre"));
    // The previous period's row fails to go in, after the current period's.
    db().exec(QStringLiteral("create trigger stoerung before insert on kstbuchungen when new.vereinsstamm_id = %1 "
                             "begin select raise(abort, 'gestört'); end")
                  .arg(kP2023));
    // In SQLite raise(abort) takes back only the failing statement. The rows deleted and inserted
    // earlier in the same run return only if the rebuild rolls back as a whole.
    const QString fehler = perioden_fixture::fehlerVon([&] { neuAufbauen(kPeriode, kP2023); });
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Kostenstellenbuchungen konnten nicht neu berechnet werden; "
                                                 "es wurde nichts geändert.")))
        << fehler.toStdString();
    EXPECT_EQ(abbild(QStringLiteral("kstbuchungen")), kst);
    EXPECT_EQ(abbild(QStringLiteral("buchungen")), buchungen);
    EXPECT_EQ(abbild(QStringLiteral("tmp_kstbuchungen_vorjahre")), tmp);
}

// A derived row that the data file's own rules refuse is told in German, by
// what the user can change, not in the data file's words.
TEST_F(Neuaufbau, ARowTheDataFilesRulesRefuseIsToldInGerman)
{
    // One derived row per period at most: the current period's booking over
    // two cost centres breaks it.
    db().exec(QStringLiteral("create unique index kst_eine_je_periode on kstbuchungen (vereinsstamm_id) "
                             "where buch_man_budget = 1"));
    // Creating the index succeeds because so far the stale row of 2022 is the only derived one.
    const QStringList kst = abbild(QStringLiteral("kstbuchungen"));
    const QString fehler = perioden_fixture::fehlerVon([&] { neuAufbauen(kPeriode, kP2023); });
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Kostenstellenbuchungen konnten nicht neu berechnet werden; "
                                                 "es wurde nichts geändert.\n\nFehler in der Datenbank: Ein Eintrag "
                                                 "mit derselben Nummer oder Bezeichnung ist bereits vorhanden")))
        << fehler.toStdString();
    // SQLite's own wording for this case is "UNIQUE constraint failed"; none of it may reach the
    // user.
    EXPECT_FALSE(fehler.contains(QLatin1String("constraint"), Qt::CaseInsensitive)) << fehler.toStdString();
    EXPECT_EQ(abbild(QStringLiteral("kstbuchungen")), kst);
}

TEST_F(Neuaufbau, RebuildTwiceGivesTheSameRows)
{
    neuAufbauen(kPeriode, kP2023);
    const QStringList erst = abbild(QStringLiteral("kstbuchungen"));
    // The second run must remove the first run's derived rows before it writes, or the three rows
    // would become six.
    neuAufbauen(kPeriode, kP2023);
    EXPECT_EQ(abbild(QStringLiteral("kstbuchungen")), erst);
}

} // namespace
