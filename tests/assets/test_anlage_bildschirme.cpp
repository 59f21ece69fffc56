// The asset dialogs, the ledger's deletes and the transfer between assets:
// the date and value rules, what each OK writes, what a refusal leaves.

#include "BuchungsFixture.h"

#include "assets/AnlagenEingabeRegeln.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/PutBack.h"

namespace {

namespace r = anlagen_regeln;

// The rule functions run while the table is built, so the loop only compares finished results. A
// date that breaks two rules at once still gives one message: the transfer on 15 March 2025 is
// neither a first of month nor inside 2024, and it goes to the start of the year with a single
// text.
TEST(AnlagenDatumsregeln, EachDateFieldCorrectsWhatItCannotTake)
{
    // Both bounds belong to the period. The last day itself is taken as entered for a special
    // depreciation and for a transfer, while a manual depreciation on 31 December moves back to 1
    // December.
    const QDate beginn(2024, 1, 1), ende(2024, 12, 31);
    // A count of 0 in meldungen means the date was taken unchanged; 1 means it was replaced and
    // the user told so. In the row with the class that starts with the year, 15 March 2021 becomes
    // 1 July 2021: the year comes from the entered date, the month and day from the third
    // argument.
    const struct {
        const char* fall;
        r::Datumskorrektur k;
        QDate datum;
        int meldungen;
    } faelle[] = {
        {"special, mid-month", r::sonderAfaDatum(QDate(2024, 7, 15), beginn, ende), ende, 1},
        {"special, last day", r::sonderAfaDatum(ende, beginn, ende), ende, 0},
        {"special, first of month", r::sonderAfaDatum(QDate(2024, 7, 1), beginn, ende), QDate(2024, 7, 1), 0},
        {"special, next year", r::sonderAfaDatum(QDate(2025, 2, 1), beginn, ende), ende, 1},
        {"manual, before the year", r::manuelleAfaDatum(QDate(2023, 12, 1), beginn, ende), beginn, 1},
        {"manual, mid-month", r::manuelleAfaDatum(QDate(2024, 7, 15), beginn, ende), QDate(2024, 7, 1), 1},
        {"manual, last day", r::manuelleAfaDatum(ende, beginn, ende), QDate(2024, 12, 1), 1},
        {"disposal, mid-month", r::abgangsDatum(QDate(2024, 7, 15), beginn, ende), QDate(2024, 7, 1), 1},
        {"transfer, mid-month", r::umbuchungsDatum(QDate(2024, 3, 15), beginn, ende), QDate(2024, 3, 1), 1},
        {"transfer, last day", r::umbuchungsDatum(ende, beginn, ende), ende, 0},
        {"transfer, next year mid-month", r::umbuchungsDatum(QDate(2025, 3, 15), beginn, ende), beginn, 1},
        {"depreciation start, class from the year's start",
         r::afaBeginn(QDate(2021, 3, 15), true, QDate(2023, 7, 1), r::Dialog::Anlegen), QDate(2021, 7, 1), 1},
        {"depreciation start, mid-month",
         r::afaBeginn(QDate(2021, 3, 15), false, QDate(2023, 7, 1), r::Dialog::Aendern), QDate(2021, 3, 1), 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(f.k.datum, f.datum);
        EXPECT_EQ(static_cast<int>(f.k.meldungen.size()), f.meldungen);
    }
}

TEST(AnlagenDatumsregeln, TheValueAtThePeriodsStartIsProposedFromTheDepreciationSoFar)
{
    const Money zwoelftausend = Money::fromUnits(12000);
    const QDate beginn(2024, 1, 1);
    // An empty vorschlag means that no proposal is made, which differs from a proposal of 0,00.
    // For 10 years, 12000 is 100 a month, and July 2020 to December 2023 is 42 months: 12000 -
    // 4200 = 7800. For 3 years the same 42 months would take 14000, so the result stops at zero.
    // With no years, or a start after the period's start, the full value stays.
    const struct {
        const char* fall;
        int jahre;
        QDate afaBeginn;
        bool degressiv;
        std::optional<QString> vorschlag;
    } faelle[] = {
        {"42 of 120 months", 10, QDate(2020, 7, 1), false, QStringLiteral("+7800,00")},
        {"more depreciation than value", 3, QDate(2020, 7, 1), false, QStringLiteral("0,00")},
        {"declining balance", 10, QDate(2020, 7, 1), true, std::nullopt},
        {"depreciation starts later", 10, QDate(2024, 3, 1), false, QStringLiteral("+12000,00")},
        {"no years", 0, QDate(2020, 7, 1), false, QStringLiteral("+12000,00")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(r::wertPerBeginnVorschlag(zwoelftausend, f.jahre, f.afaBeginn, beginn, f.degressiv), f.vorschlag);
    }
    // The expected 50 is 100 - 30 - 20: with 2 as first argument the second share is left out, and
    // the unreadable third one does no harm.
    EXPECT_EQ(r::verteilungsText(2, QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("x"),
                                 QStringLiteral("20")),
              QStringLiteral("noch zu verteilen: 50% "));
    // With 4 as first argument the third share counts too, and because "x" is not a number no text
    // comes back at all, rather than a wrong remainder.
    EXPECT_EQ(r::verteilungsText(4, QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("x"),
                                 QStringLiteral("20")),
              std::nullopt);
}

// Assets are put straight into the tables, the dialogs are then driven through their click
// handlers, and the tables and the collected messages are read back. Since dialogs and handlers
// take the asset from the global AktAnlageID, a test has to set it before it opens one.
class BildschirmTest : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        periodeMitPlan();
        AktNutzer = QStringLiteral("Kassenwart");
        // Short names for the global frames, which the fixture does not own. They are copied anew
        // for each test because the test framework builds a fresh fixture object every time.
        d = Frame_Anlage_Buchungen;
        m = Frame_Anlage_Master;
        u = Frame_Anlage_Uebersicht;
    }

    // An asset with its opening value; methode 1 manual, 2 linear, 3 none.
    qint64 anlage(qint64 nummer, double wert, int methode = 3, qint64 periode = 0)
    {
        // A periode of 0 stands for the current period. Another id puts the same asset number into
        // that other period, as the test of the asset delete needs.
        const qint64 p = periode ? periode : AktVereinsstammID;
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, p);
        // In both flags at the end of the row 2 means no: not disposed of and not deleted. The
        // tests below expect 1 once a disposal or a delete has gone through.
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                      "anlagenklasser_id, bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, "
                                      "afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, "
                                      "nutzung_proz_w, abgang_ja_nein, geloescht_satz, erstell_zeit, erstell_user) "
                                      "values (?, ?, ?, 9910410, 'Schrank', 'Büro', '2024-01-01', 5, ?, 100, 0, 0, 0, "
                                      "2, 2, '2024-01-01 10:00:00', 'Test')"),
                       {p, id, nummer, methode});
        // The opening row carries the value twice, as acquisition value and as value at the start
        // of the year, so the asset begins with nothing written off. Its reihenfolge of 1 sorts it
        // before the other bookings of the same day.
        env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                      "buchungsdatum, buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, "
                                      "geloescht) values (?, ?, '2024-01-01', 'Periodeneröffnung', ?, ?, 1, 2)"),
                       {p, id, wert, wert});
        // The recalculation is run for assets of the current period only. It comes after both
        // inserts because it needs the master record and the opening row to work from.
        if (p == AktVereinsstammID)
            AnlageNeuBerechnen(id, 0, 1);
        return id;
    }

    // "kind value remark" of the asset's live rows other than its closing.
    QStringList zeilen(qint64 anlage)
    {
        // Besides the closing, the opening and the automatic depreciation are left out as well, so
        // a result holds just the bookings a test has made, in order of date and then reihenfolge.
        QStringList l;
        Dataset q(env->db());
        // The first value column that is not null is the one shown. A row must therefore keep the
        // columns it does not use null: a 0 in an earlier column would hide the amount in a later
        // one.
        q.setSql(QStringLiteral("select buchungsart, buchungsdatum, coalesce(wert_afa_sonder, wert_abgang, "
                                "wert_umbuchung, wert_afa_normal), ifnull(bemerkung, '') from anlagenbuchungen where "
                                "anlagenstammsatz_id = ? and geloescht = 2 and buchungsart not in ('Periodenabschluss', "
                                "'Periodeneröffnung', 'Abschreibung automatisch') order by buchungsdatum, reihenfolge"));
        q.setParams({anlage});
        // All four fields go into one arg call, so a percent sign inside a remark is not taken for
        // a placeholder. Trimming drops the blank that an empty remark would leave, as in
        // "Umbuchung 2024-03-01 -10".
        for (q.open(); !q.eof(); q.next())
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.field(0).toString(), q.field(1).toString(), q.field(2).toString(), q.field(3).toString())
                     .trimmed();
        return l;
    }

    // Makes the asset the current one and fills the grid from the tables. It has to run after the
    // bookings under test and before zeileWaehlen, which searches the grid and not the database.
    void ledger(qint64 anlage)
    {
        AktAnlageID = anlage;
        m->AnlageDatenEintragen(anlage);
        m->PrepareGrid_Anlage(anlage);
    }

    // Selects the ledger row of that kind; false when there is none.
    bool zeileWaehlen(const QString& art)
    {
        // The two grid calls order their arguments differently: cells takes column and then row,
        // setCurrentCell takes row and then column. Column 0 holds the kind of booking, and the
        // first matching row wins.
        for (int z = 0; z < m->SG_Anlag_Buchungen->rowCount(); ++z)
            if (m->SG_Anlag_Buchungen->cells(0, z).trimmed() == art) {
                m->SG_Anlag_Buchungen->setCurrentCell(z, 0);
                m->SG_Anlag_Buchungen->selectRow(z);
                return true;
            }
        return false;
    }

    // Returns the first column of each row, in the order the query gives; further columns are
    // ignored.
    QStringList texte(const QString& sql, const QVariantList& p = {})
    {
        QStringList l;
        Dataset q(env->db());
        q.setSql(sql);
        q.setParams(p);
        for (q.open(); !q.eof(); q.next())
            l << q.field(0).toString();
        return l;
    }

    // Not just for counts: the tests also read flags and sort numbers with it, such as
    // abgang_ja_nein and reihenfolge.
    int anzahl(const QString& sql, const QVariantList& p = {}) { return wert(sql, p).toInt(); }

    TFrame_Anlage_Buchungen* d = nullptr;
    TFrame_Anlage_Master* m = nullptr;
    TFrame_Anlage_Uebersicht* u = nullptr;
};

// The three cases share one asset, so a refused case that left a row behind would also spoil the
// comparison of the next one.
TEST_F(BildschirmTest, SpecialDepreciationIsWrittenOnlyWhenTheValueBearsIt)
{
    // Without regular depreciation the whole 80 is there to bear the special one: 100 is too much
    // and 30 fits.
    const qint64 a = anlage(100000, 80);
    AktAnlageID = a;
    const struct {
        const char* fall;
        const char* wert;
        QStringList zeilen;
        const char* meldung; // the start of the one message, empty for none
    } faelle[] = {
        {"zero", "0,00", {}, "Bitte geben Sie einen gültigen Wert für die Sonderabschreibung ein."},
        {"more than the value", "100", {}, "Die eingegebene Änderung kann nicht gespeichert werden"},
        {"borne", "30", {QStringLiteral("Sonderabschreibung 2024-05-01 -30 Sturm")}, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The dialog is prepared afresh for each case so that no input is carried over. The amount
        // is typed without a sign and stored as a decrease, 30 becoming -30.
        d->BildschirmbereitenSonderAfa();
        d->Edit_SonderAfa_Wert->setText(QString::fromLatin1(f.wert));
        d->DateEditt_SonderAfa_Datum->setDate(QDate(2024, 5, 1));
        d->Edit_SonderAfa_Bemerkung->setText(QStringLiteral("Sturm"));
        // Messages are cleared after the fields are filled, so that only those caused by the OK
        // are counted.
        meldungenLeeren();
        runAsUserAction([&] { d->CB_SonderAfa_Klasse_OKClick(nullptr); });
        EXPECT_EQ(zeilen(a), f.zeilen);
        // The first character decides: an empty text ends at once and means that no message is
        // expected.
        if (*f.meldung) {
            ASSERT_EQ(meldungen().size(), 1);
            EXPECT_TRUE(meldungen()[0].startsWith(QString::fromUtf8(f.meldung))) << meldungen()[0].toStdString();
        } else {
            EXPECT_EQ(meldungen(), QStringList());
        }
        // Live rows have state 2 and deleted ones 1. Whether the booking was taken or refused, no
        // row of any asset may be left in state 10 or 20.
        EXPECT_EQ(anzahl(QStringLiteral("select count(*) from anlagenbuchungen where geloescht in (10, 20)")), 0);
    }
}

TEST_F(BildschirmTest, ADisposalIsRefusedBeforeLaterManualBookingsAndMarksTheAsset)
{
    // Method 1 is needed here, since the manual depreciation booked first is what later stands in
    // the way of the disposal.
    const qint64 a = anlage(100000, 1000, 1);
    AktAnlageID = a;
    d->BildschirmbereitenAfaManuell();
    d->Edit_AfaManuell_Wert->setText(QStringLiteral("150"));
    d->DateEdit_Afa_Manuell->setDate(QDate(2024, 6, 1));
    d->CB_AfaManuell_OKClick(nullptr);
    ASSERT_EQ(zeilen(a), QStringList{QStringLiteral("Abschreibung manuell 2024-06-01 -150")});
    // The sort number decides the order within a day. Below, the manual depreciation and the
    // disposal both fall on 1 June, and zeilen lists the depreciation first.
    EXPECT_EQ(anzahl(QStringLiteral("select reihenfolge from anlagenbuchungen where buchungsart = 'Abschreibung "
                                    "manuell'")),
              20);

    d->BildschirmbereitenAbgang();
    // One month before the manual booking of 1 June, so the disposal would leave a depreciation on
    // an asset already gone. The refusal must also leave the flag in the master record at 2.
    d->DateEdit_abgangsdatum->setDate(QDate(2024, 5, 1));
    meldungenLeeren();
    d->CB_OK_AbgangClick(nullptr);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Das eingegebene Abgangsdatum kann nicht verwendet werden")));
    EXPECT_EQ(anzahl(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {a}), 2);

    // The day of the manual booking itself is accepted. The disposal then books 1000 - 150 = 850.
    d->DateEdit_abgangsdatum->setDate(QDate(2024, 6, 1));
    d->CB_OK_AbgangClick(nullptr);
    EXPECT_EQ(anzahl(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {a}), 1);
    // The disposal takes exactly what is left.
    EXPECT_EQ(zeilen(a), (QStringList{QStringLiteral("Abschreibung manuell 2024-06-01 -150"),
                                      QStringLiteral("Abgang 2024-06-01 -850")}));
}

// The order of the cases matters. The special depreciation is refused while the asset is disposed
// of, then the disposal is deleted, and only after that does the same delete go through.
TEST_F(BildschirmTest, TheLedgerDeletesWhatEachRowKindAllows)
{
    const qint64 a = anlage(100000, 1000, 1);
    AktAnlageID = a;
    // The booking is first noted with a negative amount and then settled by the recalculation. The
    // disposal that follows has to find it already counted.
    SonderabschreibungVormerken(a, QString(), QDate(2024, 3, 1), Money::fromUnits(-100));
    AnlageNeuBerechnen(a, 0, 1);
    d->BildschirmbereitenAbgang();
    d->DateEdit_abgangsdatum->setDate(QDate(2024, 9, 1));
    d->CB_OK_AbgangClick(nullptr);
    ASSERT_EQ(anzahl(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {a}), 1);
    // The grid is loaded once, after all bookings. The cases below do not reload it, so each one
    // works on what the previous click left there.
    ledger(a);

    const struct {
        const char* art;
        bool frage;       // a question comes before the delete
        int geloescht;    // the row's state afterwards
    } faelle[] = {
        {"Periodeneröffnung", false, 2},
        {"Periodenabschluss", false, 2},
        // The disposed asset refuses before asking.
        {"Sonderabschreibung", false, 2},
        // Deleting the disposal is allowed and frees the asset again.
        {"Abgang", true, 1},
        {"Sonderabschreibung", true, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        const QString art = QString::fromUtf8(f.art);
        ASSERT_TRUE(zeileWaehlen(art));
        // A Yes is queued even where no question is expected. If it is still there after the
        // click, nothing was asked, which is how the refusals without a question are told apart.
        env->messages().answers.push_back(QMessageBox::Yes);
        meldungenLeeren();
        m->SB_Buch_loeschClick(nullptr);
        // Sorting by state puts a deleted row, state 1, before a live one, state 2. The single
        // value read is therefore 1 as soon as any row of this kind has been deleted, and 2 only
        // if none has.
        EXPECT_EQ(anzahl(QStringLiteral("select geloescht from anlagenbuchungen where anlagenstammsatz_id = ? and "
                                        "buchungsart = ? order by geloescht limit 1"),
                         {a, art}),
                  f.geloescht == 1 ? 1 : 2);
        // One message in every case: the question where one is asked, otherwise the refusal.
        EXPECT_EQ(meldungen().size(), 1);
        EXPECT_EQ(env->messages().answers.empty(), f.frage);
        // An unused answer must not stay in the queue, or it would answer the question of a later
        // case.
        env->messages().answers.clear();
    }
    // Deleting the disposal has to undo its effect in two places, the flag in the master record
    // and the check box on the screen.
    EXPECT_EQ(anzahl(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {a}), 2);
    EXPECT_FALSE(m->CB_Abgang->isChecked());
    EXPECT_EQ(zeilen(a), QStringList());
}

TEST_F(BildschirmTest, ATransferWritesBothSidesAndIsDeletedOnBoth)
{
    const qint64 a = anlage(100000, 1000);
    const qint64 zweite = anlage(100001, 50);
    AktAnlageID = a;
    u->Bildschirmbereiten_Umbuchung();
    // Neither asset named: only the giving side is asked for.
    u->Edit_Umbuch_Anl_Abgang->setText(QString());
    u->Edit_Umbuch_Anl_Zugang->setText(QString());
    u->Edit_Umbuch_Wert->setText(QStringLiteral("+100,00"));
    meldungenLeeren();
    // The check is called on its own, without the OK, and stops at the first missing field: one
    // message although both are empty.
    EXPECT_FALSE(u->UmbuchungPruefen());
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte legen Sie eine Anlage im Feld \"Anlagennummer der zu "
                                                      "entlastenden Anlage (Abgang)\" fest.")});

    // The fields take asset numbers, not the ids that the tables use.
    u->Edit_Umbuch_Anl_Abgang->setText(QStringLiteral("100000"));
    u->Edit_Umbuch_Anl_Zugang->setText(QStringLiteral("100001"));
    u->DateEdit_Umbuch->setDate(QDate(2024, 3, 1));
    meldungenLeeren();
    u->CB_umbuch_OKClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList());
    // The two amounts cancel out, -100 and 100, and the remark on each side names the number of
    // the other asset.
    EXPECT_EQ(zeilen(a), QStringList{QStringLiteral("Umbuchung 2024-03-01 -100 Umbuchung auf Anlagennummer: 100001")});
    EXPECT_EQ(zeilen(zweite), QStringList{QStringLiteral("Umbuchung 2024-03-01 100 Umbuchung auf Anlagennummer: 100000")});
    // Both rows share one umbuchungs_id. It is the link between the halves, without which a delete
    // on one side could not find the row on the other.
    EXPECT_EQ(anzahl(QStringLiteral("select count(distinct umbuchungs_id) from anlagenbuchungen where buchungsart = "
                                    "'Umbuchung' and geloescht = 2")),
              1);
    // The transfer touches two assets but must leave the giving one selected.
    EXPECT_EQ(AktAnlageID, a);

    // Deleted from the receiving side: both rows go.
    ledger(zweite);
    ASSERT_TRUE(zeileWaehlen(QStringLiteral("Umbuchung")));
    env->messages().answers.push_back(QMessageBox::Yes);
    m->SB_Buch_loeschClick(nullptr);
    EXPECT_EQ(zeilen(a), QStringList());
    EXPECT_EQ(zeilen(zweite), QStringList());
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from anlagenbuchungen where geloescht in (10, 20)")), 0);
}

TEST_F(BildschirmTest, AHalfTransferIsNotDeleted)
{
    const qint64 a = anlage(100000, 1000);
    // One side of a transfer is written directly, with an umbuchungs_id that no second row
    // carries.
    env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                  "buchungsart, wert_umbuchung, umbuchungs_id, reihenfolge, geloescht) values (?, ?, "
                                  "'2024-03-01', 'Umbuchung', -10, 77, 10, 2)"),
                   {AktVereinsstammID, a});
    AnlageNeuBerechnen(a, 0, 1);
    ledger(a);
    ASSERT_TRUE(zeileWaehlen(QStringLiteral("Umbuchung")));
    env->messages().answers.push_back(QMessageBox::Yes);
    meldungenLeeren();
    m->SB_Buch_loeschClick(nullptr);
    EXPECT_EQ(zeilen(a), QStringList{QStringLiteral("Umbuchung 2024-03-01 -10")});
    // The question comes first and is answered with Yes; the missing counterpart is reported after
    // that, as the second message. The row stays live.
    ASSERT_EQ(meldungen().size(), 2);
    EXPECT_TRUE(meldungen()[1].startsWith(QStringLiteral("Zu dieser Umbuchung wurde die Gegenbuchung")));
}

TEST_F(BildschirmTest, AnAssetDeleteNamesEveryReasonAgainstIt)
{
    const qint64 a = anlage(100000, 1000);
    env->db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj) "
                                  "values (2301000004711, 4711, 202301, 'TSV', '2023-01-01', '2023-12-31')"));
    // The same asset number in an earlier period is the first reason against the delete. Because
    // that period is not the current one, the helper skips the recalculation.
    anlage(100000, 1000, 3, Q_INT64_C(2301000004711));
    // An addition linked to a financial booking (the booking itself is not
    // needed here).
    ForeignKeysOff ohneFremdschluessel(env->db());
    // Two rows in one statement supply the other two reasons. Booking 123 does not exist, which is
    // why the foreign keys are off until the end of the test. The transfer has no amount, so its
    // mere presence has to count.
    env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                  "buchungsart, wert_zugang, buchungen_id, reihenfolge, geloescht) values (?, ?, "
                                  "'2024-02-01', 'Zugang', 10, 123, 5, 2), (?, ?, '2024-03-01', 'Umbuchung', NULL, "
                                  "NULL, 10, 2)"),
                   {AktVereinsstammID, a, AktVereinsstammID, a});
    ledger(a);
    env->messages().answers.push_back(QMessageBox::Yes);
    meldungenLeeren();
    m->SB_loeschenClick(nullptr);
    // Four messages are the question and one for each of the three reasons. The check must not
    // stop at the first reason, and the asset stays live.
    ASSERT_EQ(meldungen().size(), 4);
    EXPECT_TRUE(meldungen()[1].startsWith(QStringLiteral("Die Anlage ist bereits in einer anderen Buchungsperiode")));
    EXPECT_TRUE(meldungen()[2].contains(QStringLiteral("(Zugänge)")));
    EXPECT_TRUE(meldungen()[3].startsWith(QStringLiteral("Auf der ausgewählten Anlage sind Umbuchungen vorhanden")));
    EXPECT_EQ(anzahl(QStringLiteral("select geloescht_satz from anlagenstammsatz where id = ?"), {a}), 2);

    // Without them the asset goes, with its rows, and its history keeps it.
    env->db().exec(QStringLiteral("delete from anlagenstammsatz where vereinsstamm_id = 2301000004711"));
    env->db().exec(QStringLiteral("delete from anlagenbuchungen where buchungsart in ('Zugang', 'Umbuchung')"));
    env->messages().answers.push_back(QMessageBox::Yes);
    m->SB_loeschenClick(nullptr);
    EXPECT_EQ(anzahl(QStringLiteral("select geloescht_satz from anlagenstammsatz where id = ?"), {a}), 1);
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from anlagenbuchungen where anlagenstammsatz_id = ? and "
                                    "geloescht = 2"),
                     {a}),
              0);
    // The history entry is what remains to show the delete, beside the master record that is
    // marked and not removed.
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from anlagenstammsatz_historie where id = ?"), {a}), 1);
}

// The create and the change dialog share one class picker. The fields ending in _2 belong to the
// change dialog, and the picked class must land there alone.
TEST_F(BildschirmTest, AClassPickedForTheChangeDialogAppliesItsRulesThere)
{
    AktAnlageID = anlage(100000, 1000, 2);
    d->Bildschrim_Bereiten_Anlage_aendern();
    // The change panel has to be the active one before the picker opens, since the OK is expected
    // to return to it.
    RechteckSignalSenden(d->Rect_Anlage_Aendern, 0.5);
    d->SearchEditButton_Kalsse2Click(nullptr);
    EXPECT_EQ(SignalPanel, d->Rect_Anlagenklasse);
    // Stays at -1 when the class is not in the grid; the assertion after the loop then ends the
    // test before an invalid row is selected.
    int zeile = -1;
    for (int z = 0; z < d->StringGridAnlageKlassen->rowCount(); ++z)
        if (d->StringGridAnlageKlassen->cells(0, z).trimmed() == QLatin1String("992"))
            zeile = z;
    ASSERT_GE(zeile, 0);
    d->StringGridAnlageKlassen->setCurrentCell(zeile, 0);
    d->StringGridAnlageKlassen->selectRow(zeile);

    d->CB_Anlag_klasse_OKClick(nullptr);

    // A low-value asset: one year, straight-line, nothing else to choose.
    EXPECT_EQ(SignalPanel, d->Rect_Anlage_Aendern);
    EXPECT_EQ(d->Edit_anl_klasse_2->text(), QStringLiteral("992"));
    EXPECT_EQ(d->Edit_afa_jahre_2->text(), QStringLiteral("1"));
    EXPECT_FALSE(d->Edit_afa_jahre_2->isEnabled());
    EXPECT_TRUE(d->RB_Afa_linear_Automatisch_2->isChecked());
    EXPECT_FALSE(d->RB_Afa_Keine_2->isEnabled());
    // The class field of the create dialog stays empty, which shows that the choice went to the
    // calling dialog only.
    EXPECT_EQ(d->Edit_anl_klasse->text(), QString());
}

TEST_F(BildschirmTest, ARefusedCorrectionBringsTheOldOpeningBack)
{
    const qint64 a = anlage(100000, 1000, 2);
    AktAnlageID = a;
    SonderabschreibungVormerken(a, QString(), QDate(2024, 2, 1), Money::fromUnits(-900));
    // A negative result signals that the asset cannot bear its bookings. An opening of 1000 bears
    // the 900, so the test starts from a valid state.
    ASSERT_FALSE(AnlageNeuBerechnen(a, 0, 1).isNegative());
    // An opening of 500,00 cannot bear the special depreciation of 900,00.
    d->Bildschirmbereiten_PeriodenEroeffnung();
    d->Edit_Periode_Eroeffnung->setText(QStringLiteral("500"));
    meldungenLeeren();
    runAsUserAction([&] { d->CB_Periode_OKClick(nullptr); });
    EXPECT_EQ(meldungen().size(), 1);
    // The query does not filter by state, so one row in the result means that the refused opening
    // has left no trace, not even as a deleted row.
    EXPECT_EQ(texte(QStringLiteral("select wert_wj_begin || ' ' || geloescht from anlagenbuchungen where "
                                   "anlagenstammsatz_id = ? and buchungsart = 'Periodeneröffnung'"),
                    {a}),
              QStringList{QStringLiteral("1000.0 2")});

    // A correction the asset bears replaces the opening row.
    d->Edit_Periode_Eroeffnung->setText(QStringLiteral("1200"));
    d->CB_Periode_OKClick(nullptr);
    // The old opening is kept with state 1 beside the new one with state 2; a correction does not
    // overwrite the value in place.
    EXPECT_EQ(texte(QStringLiteral("select wert_wj_begin || ' ' || geloescht from anlagenbuchungen where "
                                   "anlagenstammsatz_id = ? and buchungsart = 'Periodeneröffnung' order by geloescht"),
                    {a}),
              (QStringList{QStringLiteral("1000.0 1"), QStringLiteral("1200.0 2")}));
}

TEST_F(BildschirmTest, ThePickerListsDisposedAssetsOnlyForChoosing)
{
    anlage(100000, 1000);
    const qint64 weg = anlage(100001, 500);
    // The flag is set directly because only the filter of the list is under test, not the booking
    // of a disposal.
    env->db().exec(QStringLiteral("update anlagenstammsatz set abgang_ja_nein = 1 where id = ?"), {weg});
    const struct {
        const char* modus;
        int zeilen;
    } faelle[] = {{"Auswahl", 2}, {"Zugang", 1}, {"Umbuchung1", 1}, {"Umbuchung2", 1}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        // The list takes its mode from this global and not from an argument, so it must be set
        // before the list is prepared.
        UebersichtModus = QString::fromLatin1(f.modus);
        EXPECT_TRUE(u->BildschirmBereitenUebersicht());
        EXPECT_EQ(u->StringGridAnlagen->rowCount(), f.zeilen);
    }
    // OK without a chosen row does nothing.
    UebersichtModus = QStringLiteral("Auswahl");
    u->BildschirmBereitenUebersicht();
    // Position -1, -1 takes away the current cell, so the OK finds no row to read an asset from.
    u->StringGridAnlagen->setCurrentCell(-1, -1);
    const qint64 vorher = AktAnlageID;
    u->CB_OKClick(nullptr);
    EXPECT_EQ(AktAnlageID, vorher);
}

TEST_F(BildschirmTest, DecliningBalanceIsOfferedForPeriodsEndingAfter2019)
{
    // The two dates lie either side of the limit: a period that ends on 31 December 2019 does not
    // get the choice, one that ends a month later does.
    const struct {
        QDate ende;
        bool sichtbar;
    } faelle[] = {{QDate(2019, 12, 31), false}, {QDate(2020, 1, 31), true}};
    for (const auto& f : faelle) {
        EndeWJ = f.ende;
        m->DegressiveAfa();
        // The buttons are asked for their own hidden flag, because isVisible would also be false
        // when merely a surrounding panel is not shown. One call on the master frame has to switch
        // the buttons of both frames.
        EXPECT_EQ(!m->RB_Afa_Automatisch_degressiv->isHidden(), f.sichtbar);
        EXPECT_EQ(!d->RB_Afa_Automatisch_degressiv->isHidden(), f.sichtbar);
        EXPECT_EQ(!d->RB_Afa_degressiv_Automatisch_2->isHidden(), f.sichtbar);
    }
}

} // namespace
