// The bookings a rebuild generates from the fixed assets, the special
// prepayment and the asset purchases, and the split of the asset rows over
// the club areas.

#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"

namespace {

// Builds assets and their rows directly in the tables, lets the calculation form generate bookings
// from them and reads these back as compact text lines. The period is not set up here: a test
// calls periodeMitPlan() first, because the helpers below use AktVereinsstammID.
class GenerierteBuchungenTest : public AuswertungTest {
protected:
    TForm_Buch_Berechnung& rechnen() { return *Form_Buch_Berechnung; }

    // An asset with its usage shares (chart mode 5: the area code in i).
    qint64 anlage(qint64 nummer, qint64 klasse, std::array<double, 4> nutzung = {100, 0, 0, 0})
    {
        // The id is derived from the asset number and the current period, so the period must be
        // set before this call. The shares are bound by position in the order I, V, Z, W.
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, datum_afa_begin, afa_jahre, afa_man_auto_keine, nutzung_proz_i, "
                                 "nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz, "
                                 "erstell_zeit, erstell_user) values (?, ?, ?, ?, 'Anlage', '2024-01-01', 5, 2, ?, ?, "
                                 "?, ?, 2, 2, '2024-01-01 10:00:00', 'Test')"),
                  {AktVereinsstammID, id, nummer, klasse, nutzung[0], nutzung[1], nutzung[2], nutzung[3]});
        return id;
    }

    // One asset row; the value goes into the column of its kind.
    qint64 zeile(qint64 anlage, const QString& art, const QString& datum, double wert, int geloescht = 2,
                 const QVariant& buchung = QVariant())
    {
        // Maps the kind of row to its value column; both ordinary depreciation kinds share one. An
        // unknown kind yields an empty column name and the insert fails as a syntax error, so a
        // new kind needs an entry here.
        static const QMap<QString, QString> spalten{
            {QStringLiteral("Periodenabschluss"), QStringLiteral("wert_wj_begin")},
            {QStringLiteral("Zugang"), QStringLiteral("wert_zugang")},
            {QStringLiteral("Abgang"), QStringLiteral("wert_abgang")},
            {QStringLiteral("Sonderabschreibung"), QStringLiteral("wert_afa_sonder")},
            {QStringLiteral("Abschreibung automatisch"), QStringLiteral("wert_afa_normal")},
            {QStringLiteral("Abschreibung manuell"), QStringLiteral("wert_afa_normal")},
        };
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                 "buchungsart, %1, buchungen_id, reihenfolge, erstell_zeit, erstell_user, geloescht) "
                                 "values (?, ?, ?, ?, ?, ?, 1, '2024-01-01 10:00:00', 'Test', ?)")
                      .arg(spalten.value(art)),
                  {AktVereinsstammID, anlage, datum, art, wert, buchung, geloescht});
        // The row id lets a test read back exactly this row after the split.
        return db().lastInsertRowId();
    }

    // The generated rows of the current period in id order:
    // counter|art|document|date|amount|contra account|I|V|Z|W|S|cost centre.
    QStringList generiert()
    {
        // A generated id is the period id followed by a counter. Cutting from one position past
        // the length of the period id leaves the counter: with a period id of 13 digits the cut
        // starts at 14. Sorting by length first puts counter 10 after 9 even if ids compare as
        // text. The ifnull calls matter because one null operand would turn the whole joined line
        // into null. A booking whose contra account is not in ktoplan drops out through the inner
        // join.
        const QString p = QString::number(AktVereinsstammID);
        QString sql = QStringLiteral(
            "select substr(b.id, LAENGE) || '|' || b.art || '|' || b.belegnummer || '|' || b.datum || '|' "
            "|| printf('%.2f', b.betrag_eingabe) || '|' || k.ktonummer || '|' || "
            "printf('%.2f|%.2f|%.2f|%.2f', b.prozent_i, b.prozent_v, b.prozent_z, b.prozent_w) || "
            "'|' || ifnull(printf('%.2f', b.kst5proz), '-') || '|' || ifnull(substr(b.kst1_id, -2), '-') "
            "from buchungen b inner join ktoplan k on k.id = b.gegenkto_ktoplan_id where "
            "b.vereinsstamm_id = PERIODE and (b.erstell_user like 'automatisch%' or b.art = "
            "'AnlagenVorsteuerAufwand') order by length(b.id), b.id");
        sql.replace(QStringLiteral("LAENGE"), QString::number(p.size() + 1));
        sql.replace(QStringLiteral("PERIODE"), p);
        Dataset q(db());
        q.setSql(sql);
        QStringList zeilen;
        for (q.open(); !q.eof(); q.next())
            zeilen << q.field(0).toString();
        return zeilen;
    }

    // The amount is stored as text, as a setting of the current period, so tests can also pass
    // input that cannot be read as a number.
    void vorauszahlung(const QString& text)
    {
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("UST_VZ_Betrag"), QString(), text);
    }

    // Every kind of asset row of the period (chart modes 0, 2, 4).
    void anlagenAllerArt()
    {
        // 357 including 57 of tax leaves 300, the value of the addition linked to this purchase
        // below. The second purchase has no tax, so its addition carries the full 200, and no
        // input-tax copy is expected for it.
        const qint64 kauf1 = schreiben({.zaehler = 1, .art = QStringLiteral("Anlagenkauf"), .datum = "2024-03-15",
                                        .betrag = -357, .gegen = 199, .schluessel = 58, .mwst = -57,
                                        .prozent = {50, 0, 0, 50}});
        const qint64 kauf2 = schreiben({.zaehler = 2, .art = QStringLiteral("Anlagenkauf"), .datum = "2024-03-15",
                                        .betrag = -200, .gegen = 199});
        const qint64 bueros = anlage(100001, 9910410, {50, 0, 0, 50});
        zeile(bueros, QStringLiteral("Periodenabschluss"), "2024-12-31", 1000);
        zeile(bueros, QStringLiteral("Zugang"), "2024-03-01", 300, 2, kauf1);
        zeile(bueros, QStringLiteral("Abschreibung automatisch"), "2024-01-31", -100.01);
        zeile(bueros, QStringLiteral("Abschreibung automatisch"), "2024-02-29", -50);
        zeile(bueros, QStringLiteral("Abschreibung automatisch"), "2024-03-31", -40, 10); // pending
        zeile(bueros, QStringLiteral("Sonderabschreibung"), "2024-03-31", -200);
        const qint64 vorrat = anlage(100002, 9910600);
        zeile(vorrat, QStringLiteral("Abgang"), "2024-06-30", -80);
        // The whole use lies in V, so the disposal of -40 must appear undivided in that column.
        // The -5 of depreciation must not appear among the generated rows at all.
        const qint64 grund = anlage(100003, 9910100, {0, 100, 0, 0});
        zeile(grund, QStringLiteral("Zugang"), "2024-03-15", 200, 2, kauf2);
        zeile(grund, QStringLiteral("Abgang"), "2024-06-30", -40);
        zeile(grund, QStringLiteral("Abschreibung manuell"), "2024-06-30", -5); // class without code
        // The asset starts in class 9910994 and is expected in 9911990 after the run, so the
        // generator also changes anlagenstammsatz and not only bookings.
        const qint64 pool = anlage(100004, 9910994, {0, 0, 100, 0});
        zeile(pool, QStringLiteral("Abschreibung automatisch"), "2024-12-31", -60);
        const qint64 gwg = anlage(100005, 9911992);
        zeile(gwg, QStringLiteral("Abschreibung manuell"), "2024-05-31", -700);
        zeile(gwg, QStringLiteral("Abschreibung manuell"), "2024-05-31", -3, 1); // deleted
    }
};

// Compares the complete list of generated rows, so that an extra row, a changed order or a shifted
// counter shows up as well as a wrong amount.
TEST_F(GenerierteBuchungenTest, EveryGeneratorWritesItsRowsInItsOrderInChartMode4)
{
    periodeMitPlan();
    anlagenAllerArt();
    vorauszahlung(QStringLiteral("-350,5"));
    // a user's ledger booking with the prepayment text stays; old generated rows go
    const qint64 vonHand = schreiben({.zaehler = 3, .betrag = -10, .gegen = 995,
                                      .bemerkung = QStringLiteral("USt- Sondervorauszahlung (automatisch)")});
    // These two stand for leftovers of an earlier run, one deleted and one live. Neither may
    // survive: the count of deleted bookings below must be 0, and the live one would hold a
    // purpose of its own only if it stayed beside the new rows.
    schreiben({.zaehler = 4, .art = QStringLiteral("Abschreibungen"), .betrag = -1, .fin = 199, .gegen = 723,
               .geloescht = 1});
    schreiben({.zaehler = 5, .art = QStringLiteral("AnlagenEÜRNichtAbzugsfAfa"), .betrag = 1, .fin = 997, .gegen = 996});

    rechnen().AfaBuchungenUebernehmen();

    // The counters follow the order of generation: prepayment, opening, additions, disposals,
    // special depreciation, pool, low-value assets, ordinary depreciation and last the input-tax
    // copies. Row 2 joins the additions 300 and 200 under the date of their purchases, 2024-03-15,
    // although one asset row is dated 2024-03-01. Rows 8 and 9 show that depreciation of different
    // months stays apart. The pending -40 and the deleted -3 appear nowhere.
    const QStringList erwartet{
        "0|Sachkontenbuchung|999011|2024-12-31|0.00|995|0.00|0.00|0.00|100.00|0.00|-",
        "1|Analgenperiodeneroeffnung|999002|2024-01-01|1000.00|991|0.00|0.00|0.00|0.00|0.00|-",
        "2|Anlagenzugang|999004|2024-03-15|500.00|992|0.00|0.00|0.00|0.00|0.00|-",
        "3|Abschreibungen|999099|2024-06-30|-80.00|629|-80.00|0.00|0.00|0.00|0.00|99",
        "4|Abschreibungen|999099|2024-06-30|-40.00|727|0.00|-40.00|0.00|0.00|0.00|99",
        "5|Abschreibungen|999060|2024-03-31|-200.00|726|-100.00|0.00|0.00|-100.00|0.00|99",
        "6|Abschreibungen|999050|2024-12-31|-60.00|725|0.00|0.00|-60.00|0.00|0.00|99",
        "7|Abschreibungen|999055|2024-05-31|-700.00|724|-700.00|0.00|0.00|0.00|0.00|99",
        "8|Abschreibungen|999060|2024-01-31|-100.01|723|-50.00|0.00|0.00|-50.01|0.00|99",
        "9|Abschreibungen|999060|2024-02-29|-50.00|723|-25.00|0.00|0.00|-25.00|0.00|99",
        "10|AnlagenVorsteuerAufwand|1|2024-03-15|-357.00|779|50.00|0.00|0.00|50.00|0.00|-",
    };
    EXPECT_EQ(generiert(), erwartet);
    const qint64 vz = Form_DataCon->GetTMPBuchungenID(0);
    // The prepayment is booked with an amount of 0.00; its value stands in the input-tax column,
    // and the whole row belongs to W.
    EXPECT_EQ(wert(QStringLiteral("select vst_steuer_wert from buchungen where id = ?"), {vz}).toDouble(), -350.5);
    EXPECT_EQ(wert(QStringLiteral("select mwst_beruecks_w from buchungen where id = ?"), {vz}).toInt(), 1);
    // Key 880 and key figure 39 are read through joins on the stored ids, so the check does not
    // depend on which ids the set-up hands out.
    EXPECT_EQ(wert(QStringLiteral("select s.schluessel from buchungen b inner join mwstschluessel s on s.id = "
                                  "b.mwstschluessel_id where b.id = ?"),
                   {vz})
                  .toInt(),
              880);
    EXPECT_EQ(wert(QStringLiteral("select k.kennzahl from buchungen b inner join mwstkennzahlen k on k.id = "
                                  "b.vst_steuer_mwstlennzahlen_id where b.id = ?"),
                   {vz})
                  .toInt(),
              39);
    EXPECT_EQ(wert(QStringLiteral("select finkto_ktoplan_id from buchungen where id = ?"), {vz}).toLongLong(),
              konto(993));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen where id = ?"), {vonHand}).toInt(), 1);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen where geloescht = 1")).toInt(), 0);
    // the input-tax copy keeps the purchase's counter and VAT, belongs to no split
    const qint64 kopie = Form_DataCon->GetTMPBuchungenID(10);
    // The joined text also shows the storage type: -57.0 is a real number, an integer would print
    // as -57.
    EXPECT_EQ(wert(QStringLiteral("select zaehler_verein_per || '/' || mwst_betrag || '/' || finkto_ktoplan_id from "
                                  "buchungen where id = ?"),
                   {kopie})
                  .toString(),
              QStringLiteral("1/-57.0/%1").arg(konto(993)));
    // the pool item went into the collective class; pending rows were split, not booked
    EXPECT_EQ(wert(QStringLiteral("select anlagenklasser_id from anlagenstammsatz where anlagennummer = 100004"))
                  .toLongLong(),
              9911990);
    // Half of the pending -40 belongs to W, hence -20, although the row produced no booking.
    EXPECT_EQ(wert(QStringLiteral("select wert_afa_normal_w from anlagenbuchungen where geloescht = 10")).toDouble(),
              -20);
    // The run must not leave the shared dataset of the data module open for the next user.
    EXPECT_FALSE(Form_DataCon->Qu_buchungen.isOpen());
}

// In this mode the first usage share holds an area code: 9 leads to the column of S, 4 to that of
// W, and 0 to no area. Generation reads the rows from anlagenbuchungen_ausw_skr42.
TEST_F(GenerierteBuchungenTest, ChartMode5BooksFromTheWorkTableWithTheShareOfS)
{
    Plan p;
    p.vereinsart = 40;
    periodeMitPlan(p);
    ASSERT_EQ(AnzahlVerBereiche, 5);
    const qint64 s = anlage(100001, 9910410, {9, 0, 0, 0});
    zeile(s, QStringLiteral("Abschreibung automatisch"), "2024-01-31", -100);
    const qint64 w = anlage(100002, 9910410, {4, 0, 0, 0});
    // The half cent is expected to round away from zero, to -30.01. Together with -100 for S,
    // which has the same account and date, it forms one row of -130.01.
    zeile(w, QStringLiteral("Abschreibung automatisch"), "2024-01-31", -30.005);
    zeile(w, QStringLiteral("Sonderabschreibung"), "2024-02-29", -10);
    const qint64 ohne = anlage(100003, 9911992, {0, 0, 0, 0});
    zeile(ohne, QStringLiteral("Abschreibung manuell"), "2024-02-29", -7);
    vorauszahlung(QStringLiteral("-12,00"));

    rechnen().AfaBuchungenUebernehmen();

    // The prepayment now carries the code 4 in the first share, where mode 4 writes 100 for W. The
    // asset without an area is still booked with its full -7.00, only with no share.
    const QStringList erwartet{
        "0|Sachkontenbuchung|999011|2024-12-31|0.00|90110|4.00|0.00|0.00|0.00|0.00|-",
        "1|Abschreibungen|999060|2024-02-29|-10.00|62460|0.00|0.00|0.00|-10.00|0.00|99",
        "2|Abschreibungen|999055|2024-02-29|-7.00|62600|0.00|0.00|0.00|0.00|0.00|99",
        "3|Abschreibungen|999060|2024-01-31|-130.01|62250|0.00|0.00|0.00|-30.01|-100.00|99",
    };
    EXPECT_EQ(generiert(), erwartet);
    // One work row for each of the four asset rows inserted above.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen_ausw_skr42")).toInt(), 4);
}

// The first half shows that a rebuild replaces its own rows instead of adding to them. The second
// half breaks a rebuild in the middle and compares the tables with their state just before it.
TEST_F(GenerierteBuchungenTest, ASecondRebuildGivesTheSameRowsAndAFailureHalfwayChangesNothing)
{
    periodeMitPlan();
    anlagenAllerArt();
    vorauszahlung(QStringLiteral("-350,5"));
    Form_DataCon->FloatFinKoTotBerechnenSetzenGesamt(); // as the posting leaves the purchases
    rechnen().buchungen_statistik_aufbereiten();
    QStringList tabellen{QStringLiteral("buchungen"), QStringLiteral("buchungen_statistik"),
                         QStringLiteral("anlagenbuchungen"), QStringLiteral("anlagenstammsatz")};
    const auto erst = abbild(tabellen);
    // Makes sure the first run really generated rows of this kind; otherwise the comparison after
    // the second run would prove less than it seems to.
    EXPECT_GT(wert(QStringLiteral("select count(*) from buchungen where art = 'AnlagenEÜRNichtAbzugsfAfa'")).toInt(), 0);
    rechnen().buchungen_statistik_aufbereiten();
    EXPECT_EQ(abbild(tabellen), erst);

    // the low-value asset's row fails after the prepayment, opening, additions
    // and disposals were written
    db().exec(QStringLiteral("update anlagenbuchungen set wert_afa_normal = -701 where wert_afa_normal = -700"));
    // Puts the pool asset back into its former class, so that the failing run has a change to make
    // in this table too and the comparison can show that it was undone.
    db().exec(QStringLiteral("update anlagenstammsatz set anlagenklasser_id = 9910994 where anlagennummer = 100004"));
    // (the statistics are emptied before the period passes)
    tabellen.removeOne(QStringLiteral("buchungen_statistik"));
    const auto vorher = abbild(tabellen);
    // Fails the insert of one document number only. By the order of generation, other rows have
    // been written by then, and these must disappear again.
    db().exec(QStringLiteral("create trigger stoerung before insert on buchungen when new.belegnummer = 999055 "
                             "begin select raise(abort, 'gestört'); end"));
    EXPECT_THROW(rechnen().buchungen_statistik_aufbereiten(), SqlError);
    EXPECT_EQ(abbild(tabellen), vorher);
    // A depth other than 0 would mean the failed run left its transaction open, and later writes
    // would silently become part of it.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The rebuild completes the asset purchases before the generation and every
// other booking after it, in the same write as the balance: the bookings
// must come out as completing everything first and balancing after the
// generation left them, value and storage type alike.
TEST_F(GenerierteBuchungenTest, CompletingAfterTheGenerationLeavesTheBookingsAsCompletingBeforeIt)
{
    // The foreign line is written while 2023 is the current period. Only after the second
    // periodeMitPlan() is it moved to konto(100), so it keeps the earlier period but shares an
    // account with the later one.
    Plan vorjahr;
    vorjahr.begin = QDate(2023, 1, 1);
    vorjahr.ende = QDate(2023, 12, 31);
    periodeMitPlan(vorjahr);
    // a line of the year before on this year's account: it takes part in the
    // balance but is not completed
    const qint64 fremdeLinie = schreiben({.zaehler = 30, .datum = QStringLiteral("2024-03-02"), .betrag = 4,
                                          .schluessel = 58, .mwst = 1});
    periodeMitPlan();
    db().exec(QStringLiteral("update buchungen set finkto_ktoplan_id = ? where id = ?"), {konto(100), fremdeLinie});
    anlagenAllerArt(); // a purchase with input tax, one without
    vorauszahlung(QStringLiteral("-350,5"));
    // This booking brings its own base value of 12. Completion must leave it alone, which is
    // checked after both orders have run.
    const qint64 k880 = schreiben({.zaehler = 20, .betrag = -50, .gegen = 600, .schluessel = 880, .mwst = -3,
                                   .ustBemWert = 12, .vstWert = -3});
    schreiben({.zaehler = 21, .betrag = 119, .gegen = 600, .schluessel = 53, .mwst = 19});
    const qint64 ohne = schreiben({.zaehler = 22, .betrag = 5});
    const qint64 fremd = schreiben({.zaehler = 23, .betrag = 6});
    const qint64 geloescht =
        schreiben({.zaehler = 24, .betrag = -119, .gegen = 600, .schluessel = 58, .mwst = -19, .geloescht = 1});
    const qint64 ohneMwst = schreiben({.zaehler = 25, .betrag = 119, .gegen = 600, .schluessel = 53});
    // a user's own bookings that only look like the automatic prepayment
    schreiben({.zaehler = 26, .betrag = 7, .bemerkung = QStringLiteral("USt- Sondervorauszahlung (automatisch)")});
    // Only the creator looks like the automatic prepayment here, while the booking above has only
    // the remark. One matching feature must not exclude a booking from completion.
    const qint64 ohneBemerkung = schreiben({.zaehler = 27, .betrag = 8, .schluessel = 58, .mwst = 1,
                                            .erstellUser = QStringLiteral("automatisch generiert (Basis USt.S.VZ)")});
    // Plants a stale multiplier of 1 beside a replaced key id. Completion has to reset it to null,
    // not merely skip the row.
    db().exec(QStringLiteral("update buchungen set mwstschluessel_id = 42, multiplikator_ust = 1 where id = ?"), {fremd});
    db().exec(QStringLiteral("update buchungen set mwst_betrag = null where id = ?"), {ohneMwst});
    // The text value marks a column that must stay untouched: a deleted booking is completed but
    // takes no part in the balance, so the type is still text at the end.
    db().exec(QStringLiteral("update buchungen set betrag_gesamt_linie = 'alt' where id = ?"), {geloescht});
    // Builds an expression that joins quote() of every column. quote() keeps storage types apart,
    // so 5, 5.0 and '5' compare as different, and a column added to the table later is included by
    // itself.
    const QString spalten =
        wert(QStringLiteral("select group_concat('quote(' || name || ')', ' || ''|'' || ') from "
                            "pragma_table_info('buchungen')"))
            .toString();
    const auto buchungen = [&] { return abbildVon(QStringLiteral("select %1 from buchungen").arg(spalten)); };
    db().exec(QStringLiteral("create temp table gebucht as select * from buchungen"));
    // Puts the bookings back to the saved state, so both orders start from the same rows. Foreign
    // keys are off because all bookings are deleted before they are inserted again. Only buchungen
    // is restored, not the asset tables.
    const auto zuruecksetzen = [&] {
        ForeignKeysOff aus(db());
        db().exec(QStringLiteral("delete from buchungen"));
        db().exec(QStringLiteral("insert into buchungen select * from temp.gebucht"));
    };

    // The statement in vorher changes the starting rows of a case. It has to run after each reset,
    // hence twice in a case; an empty string means no change.
    const struct {
        const char* fall;
        const char* vorher;
    } faelle[] = {
        {"balances added up here", ""},
        // an amount stored as text leaves the balances to the engine
        {"balances by the engine", "update buchungen set betrag_eingabe = '5' where betrag_eingabe = 5"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        zuruecksetzen();
        if (*f.vorher)
            db().exec(QString::fromLatin1(f.vorher));
        // The reference order: complete everything, generate, then compute the balances in a
        // separate step.
        rechnen().BuchungenVervollstaendigen();
        rechnen().AfaBuchungenUebernehmen();
        Form_DataCon->FloatFinKoTotBerechnenSetzenGesamt();
        const QStringList erwartet = buchungen();

        zuruecksetzen();
        if (*f.vorher)
            db().exec(QString::fromLatin1(f.vorher));
        // The order under test: purchases first, because the generator copies their input tax,
        // then the generation, then the remaining bookings together with the balances.
        rechnen().AnlagenkaeufeVervollstaendigen();
        rechnen().AfaBuchungenUebernehmen();
        rechnen().BuchungenUndSaldenVervollstaendigen();
        EXPECT_EQ(buchungen(), erwartet);

        // the copy of the purchase carries its completed input tax
        EXPECT_EQ(abbildVon(QStringLiteral("select vst_steuer_wert, mwst_einnahme_ausgabe is not null from "
                                           "buchungen where art = 'AnlagenVorsteuerAufwand'")),
                  abbildVon(QStringLiteral("select -57.0, 1")));
        EXPECT_EQ(wert(QStringLiteral("select ust_bemess_wert from buchungen where id = ?"), {k880}).toDouble(), 12);
        for (const qint64 id : {ohne, fremd})
            EXPECT_TRUE(wert(QStringLiteral("select multiplikator_ust from buchungen where id = ?"), {id}).isNull());
        for (const qint64 id : {geloescht, ohneBemerkung})
            EXPECT_FALSE(wert(QStringLiteral("select mwst_einnahme_ausgabe from buchungen where id = ?"), {id}).isNull())
                << id;
        EXPECT_EQ(wert(QStringLiteral("select typeof(betrag_gesamt_linie) from buchungen where id = ?"), {geloescht})
                      .toString(),
                  QStringLiteral("text"));

        EXPECT_TRUE(wert(QStringLiteral("select mwst_einnahme_ausgabe from buchungen where id = ?"), {fremdeLinie})
                        .isNull());
        EXPECT_FALSE(wert(QStringLiteral("select betrag_gesamt_linie from buchungen where id = ?"), {fremdeLinie})
                         .isNull());

        // a second pass finds nothing to write
        const qint64 vorher = wert(QStringLiteral("select total_changes()")).toLongLong();
        // total_changes() counts the rows written since the connection was opened. An update that
        // stores the same value would count too, so equality means that no row was written at all.
        rechnen().BuchungenUndSaldenVervollstaendigen();
        EXPECT_EQ(wert(QStringLiteral("select total_changes()")).toLongLong(), vorher);
    }
}

// The account is looked up by its special function, which is removed here. Without a matching
// asset row the rebuild has to pass; with one it has to stop with a message for the user.
TEST_F(GenerierteBuchungenTest, AMissingAccountStopsTheRunOnlyWhenItHasARowToBook)
{
    periodeMitPlan();
    db().exec(QStringLiteral("update ktoplan set sonderfunktion = null where sonderfunktion = 'ANL_AFA_GWG'"));
    rechnen().buchungen_statistik_aufbereiten(); // nothing to book on it

    const qint64 gwg = anlage(100005, 9911992);
    zeile(gwg, QStringLiteral("Abschreibung manuell"), "2024-05-31", -700);
    // Pool rows are generated before low-value ones, so this asset offers a booking that could
    // already be written when the missing account stops the run.
    const qint64 pool = anlage(100004, 9911990);
    zeile(pool, QStringLiteral("Abschreibung manuell"), "2024-05-31", -70);
    const auto vorher = abbild({QStringLiteral("buchungen")});
    // Caught by hand because the text is checked as well; ADD_FAILURE covers the case that nothing
    // is thrown.
    try {
        rechnen().buchungen_statistik_aufbereiten();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Sonderfunktionskonto nicht gefunden, bitte Eingabe wiederholen"));
    }
    EXPECT_EQ(abbild({QStringLiteral("buchungen")}), vorher) << "no half of the generated rows";
}

// Zero, a missing setting and a period from July to June give no booking and no message. An amount
// that cannot be read gives no booking but one message, which has to quote the stored text so the
// user can find it.
TEST_F(GenerierteBuchungenTest, TheSpecialPrepaymentNeedsACalendarYearAndAReadableAmount)
{
    const struct {
        const char* fall;
        QDate beginn;
        const char* text;
        QVariant wert; // vst_steuer_wert of the booking; null: none
        bool meldung;
    } faelle[] = {
        {"booked", QDate(2024, 1, 1), "-350,5", -350.5, false},
        {"grouped", QDate(2024, 1, 1), "-1.200,00", -1200.0, false},
        {"empty field", QDate(2024, 1, 1), "-0,00", QVariant(), false},
        {"no setting", QDate(2024, 1, 1), "", QVariant(), false},
        {"July to June", QDate(2024, 7, 1), "-350,5", QVariant(), false},
        {"stored twice signed", QDate(2024, 1, 1), "--1234,00", QVariant(), true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Each case starts afresh, so neither the setting nor a booking of the case before can
        // influence it.
        neuStarten();
        Plan p;
        p.begin = f.beginn;
        // One year less a day: 2024-01-01 ends on 2024-12-31, 2024-07-01 on 2025-06-30.
        p.ende = f.beginn.addYears(1).addDays(-1);
        periodeMitPlan(p);
        vorauszahlung(QString::fromUtf8(f.text));
        // Drops messages from the set-up, so the count below covers the rebuild alone.
        meldungenLeeren();
        rechnen().buchungen_statistik_aufbereiten();
        EXPECT_EQ(wert(QStringLiteral("select vst_steuer_wert from buchungen where belegnummer = 999011")), f.wert);
        EXPECT_EQ(meldungen().size(), f.meldung ? 1 : 0) << meldungen().join(u'|').toStdString();
        if (f.meldung) {
            EXPECT_TRUE(meldungen().value(0).contains(QStringLiteral("„--1234,00“")));
        }
    }
}

// Each missing entry gives one message, and -1 is stored in place of its id. A null in either
// column would make the joined text null and fail the comparison.
TEST_F(GenerierteBuchungenTest, AMissingKeyOrKeyFigureIsReportedAndTheRowStillWritten)
{
    periodeMitPlan();
    db().exec(QStringLiteral("delete from mwstschluessel where schluessel = 880"));
    db().exec(QStringLiteral("delete from mwstkennzahlen where kennzahl = 39"));
    vorauszahlung(QStringLiteral("-10,00"));
    meldungenLeeren();
    rechnen().AfaBuchungenUebernehmen();
    EXPECT_EQ(wert(QStringLiteral("select mwstschluessel_id || '/' || vst_steuer_mwstlennzahlen_id from buchungen "
                                  "where belegnummer = 999011"))
                  .toString(),
              QStringLiteral("-1/-1"));
    EXPECT_EQ(meldungen().size(), 2);
}

// There are no assets and no prepayment, so the copies take the counters 0 and 1 in the order of
// their purchases. They keep the full amount and the deletion mark, while both split columns are
// empty.
TEST_F(GenerierteBuchungenTest, InputTaxCopiesFollowTheirPurchaseButBelongToNoSplit)
{
    periodeMitPlan();
    schreiben({.zaehler = 1, .art = QStringLiteral("Anlagenkauf"), .betrag = -119, .gegen = 199, .schluessel = 58,
               .mwst = -19, .geloescht = 1});
    const qint64 geteilt = schreiben({.zaehler = 2, .art = QStringLiteral("Anlagenkauf"), .betrag = -238,
                                      .gegen = 199, .schluessel = 58, .mwst = -38, .splitt = 77});
    db().exec(QStringLiteral("update buchungen set splitt_reihenfolge = 2 where id = ?"), {geteilt});
    rechnen().AfaBuchungenUebernehmen();
    auto kopie = [this](int zaehler) {
        return wert(QStringLiteral("select geloescht || '/' || betrag_eingabe || '/' || ifnull(splitt_referenz, '-') "
                                   "|| '/' || ifnull(splitt_reihenfolge, '-') from buchungen where id = ?"),
                    {Form_DataCon->GetTMPBuchungenID(zaehler)})
            .toString();
    };
    EXPECT_EQ(kopie(0), QStringLiteral("1/-119.0/-/-")) << "a deleted purchase gives a deleted copy";
    EXPECT_EQ(kopie(1), QStringLiteral("2/-238.0/-/-"));
    // The split reference is cleared in the copy only; the purchase itself must still belong to
    // split 77.
    EXPECT_EQ(wert(QStringLiteral("select splitt_referenz from buchungen where id = ?"), {geteilt}).toInt(), 77);

    // the next run removes the deleted copy physically and writes it again
    rechnen().AfaBuchungenUebernehmen();
    // Still one copy for each purchase. Four would mean that the second run kept the copies of the
    // first.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen where art = 'AnlagenVorsteuerAufwand'")).toInt(), 2);
}

// A deleted closing row gives no opening booking at all, whereas a live one with the value 0 gives
// a booking of 0.00. The decision rests on the row being there, not on its amount.
TEST_F(GenerierteBuchungenTest, TheOpeningRowNeedsALiveClosingRowAndMayBeZero)
{
    periodeMitPlan();
    const qint64 a = anlage(100001, 9910410);
    zeile(a, QStringLiteral("Periodenabschluss"), "2024-12-31", 500, 1); // deleted
    rechnen().AfaBuchungenUebernehmen();
    EXPECT_TRUE(generiert().isEmpty());
    zeile(a, QStringLiteral("Periodenabschluss"), "2024-12-31", 0);
    rechnen().AfaBuchungenUebernehmen();
    EXPECT_EQ(generiert(), QStringList{QStringLiteral(
                               "0|Analgenperiodeneroeffnung|999002|2024-01-01|0.00|991|0.00|0.00|0.00|0.00|0.00|-")});
}

// Calls the two splitting steps directly, without generating bookings, and reads the area columns
// of the single asset rows.
TEST_F(GenerierteBuchungenTest, TheAreaSplitOfTheAssetRows)
{
    periodeMitPlan();
    const qint64 halb = anlage(100001, 9910410, {50, 0, 0, 50});
    const qint64 a = zeile(halb, QStringLiteral("Abschreibung automatisch"), "2024-01-31", 100.01);
    const qint64 keine = anlage(100002, 9910410, {0, 0, 0, 0});
    const qint64 nichts = zeile(keine, QStringLiteral("Abschreibung automatisch"), "2024-01-31", 50);
    // Marked 10, as pending. Special depreciation and disposals in this state keep null area
    // columns, unlike pending ordinary depreciation, which is split.
    const qint64 sonder = zeile(halb, QStringLiteral("Sonderabschreibung"), "2024-01-31", 10, 10);
    const qint64 abgang = zeile(halb, QStringLiteral("Abgang"), "2024-01-31", 10, 10);
    const qint64 zugang = zeile(halb, QStringLiteral("Zugang"), "2024-01-31", 200);
    db().exec(QStringLiteral("update anlagenbuchungen set wert_umbuchung = -50 where rowid = ?"), {zugang});
    rechnen().AnlagenbuchungenIVWZErgaenzen();
    rechnen().AnlagenbuchungenAbgaengeZugaengeMitUmbuchungenErgaenzen();
    // arg() replaces all four occurrences of %1 at once and leaves %.2f alone, since that is no
    // place marker.
    auto teile = [this](qint64 rowid, const char* spalte) {
        return wert(QStringLiteral("select printf('%.2f/%.2f/%.2f/%.2f', %1_i, %1_v, %1_z, %1_w) from "
                                   "anlagenbuchungen where rowid = ?")
                        .arg(QLatin1String(spalte)),
                    {rowid})
            .toString();
    };
    EXPECT_EQ(teile(a, "wert_afa_normal"), QStringLiteral("50.00/0.00/0.00/50.01"));
    EXPECT_EQ(teile(nichts, "wert_afa_normal"), QStringLiteral("0.00/0.00/0.00/0.00"));
    // Asked with isNull() because SQLite's printf shows a null as 0.00, which would look like a
    // split into zeros.
    EXPECT_TRUE(wert(QStringLiteral("select wert_afa_sonder_i from anlagenbuchungen where rowid = ?"), {sonder})
                    .isNull())
        << "a pending special depreciation is not split";
    EXPECT_TRUE(wert(QStringLiteral("select wert_abgang_i from anlagenbuchungen where rowid = ?"), {abgang}).isNull());
    // The transfer of -50 is added to the addition of 200, giving 150; wert_zugang_mit_umb holds
    // this sum.
    EXPECT_EQ(wert(QStringLiteral("select wert_zugang_mit_umb from anlagenbuchungen where rowid = ?"), {zugang})
                  .toDouble(),
              150);
}

} // namespace
