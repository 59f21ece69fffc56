// Picker, plan maintenance, distribution dialog and manual entry.

#include "KostenBildschirmFixture.h"

#include "costs/Unit_Kosten_Manuell.h"
#include "services/Unit_Sys_Meldungen.h"

namespace {

// Drives the cost centre dialogs through their fields and handlers and checks messages, shared
// variables and table rows. One part covers the distribution of a booking over five rows, where
// saving fills KstVerteilung; the next the picker and the upkeep of the plan, and the last the
// manual and budget rows. The dialogs take their mode from globals such as KstAuswahlModus,
// KstBuchungsModus and AktKstID, so a test sets these before it opens a screen or presses a
// button. zeile() fills one distribution row and leeren() empties all five, both by index from 0.
class Dialoge : public KostenBildschirmTest {
protected:
    TFrame_Kosten_Auswahl* f() { return Frame_Kosten_Auswahl; }

    void zeile(int i, const QString& kst, const QString& proz)
    {
        f()->EditKst_[i]->setText(kst);
        f()->EditProz_[i]->setText(proz);
    }
    void leeren()
    {
        for (int i = 0; i < 5; ++i)
            zeile(i, QString(), QString());
    }
};

// ---- distribution

struct Muster {
    const char* name;
    // Five entries, one for each row of the dialog; "" leaves the field empty, which is not the
    // same as a 0.
    std::array<const char*, 5> kst;
    std::array<const char*, 5> proz;
    const char* meldung; // start of the first message; nullptr = saved without one
};

// One row for each check made on saving, plus two that pass: a split of 30 and 70, and the same
// centre used twice, which is allowed.
const Muster kMuster[] = {
    {"FirstRowPercentWithoutCostCentre", {"", "", "", "", ""}, {"50", "", "", "", ""},
     "Die Kostenstelle in der ersten Zeile hat keinen Eintrag aber einen Prozentsatz."},
    {"FirstRowWithoutPercent", {"10", "", "", "", ""}, {"", "", "", "", ""},
     "In der ersten Zeile fehlt der Prozentsatz"},
    {"FirstRowAboveHundred", {"10", "", "", "", ""}, {"120", "", "", "", ""},
     "Der eingegebene Prozentsatz in der ersten Zeile"},
    {"GapBeforeThirdRow", {"10", "", "11", "", ""}, {"50", "", "50", "", ""},
     "In der dritten Zeile wurde eine Kostenstelle hinterlegt. Die Zeile davor ist allerdings leer."},
    {"SecondRowWithFirstEmpty", {"", "11", "", "", ""}, {"", "50", "", "", ""},
     "In der zweiten Zeile wurde eine Kostenstelle hinterlegt, die erste Zeile ist aber leer."},
    {"PercentWithoutCostCentreInFourthRow", {"10", "11", "10", "", ""}, {"10", "10", "10", "5", ""},
     "In der vierten Zeile wurde ein Prozentsatz (Spalte \"Zuordnung in %\") eingegeben, aber keine Kostenstelle"},
    {"FifthRowWithoutPercent", {"10", "11", "10", "11", "10"}, {"10", "10", "10", "10", ""},
     "In der fünften Zeile fehlt der Prozentsatz"},
    {"SecondRowZero", {"10", "11", "", "", ""}, {"50", "0", "", "", ""},
     "Der eingegebene Prozentsatz in der zweiten Zeile"},
    {"SumAboveHundred", {"10", "11", "", "", ""}, {"60", "50", "", "", ""},
     "Die Summe der Prozenteingaben ist größer als 100."},
    {"ThirtySeventy", {"10", "11", "", "", ""}, {"30", "70", "", "", ""}, nullptr},
    {"SameCostCentreTwice", {"10", "10", "", "", ""}, {"50", "50", "", "", ""}, nullptr},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one from Dialoge.
class VerteilungsMuster : public Dialoge, public ::testing::WithParamInterface<Muster> {};

TEST_P(VerteilungsMuster, FirstMessageOrSave)
{
    const Muster& m = GetParam();
    // Starts from an empty result, so a KstNr1 of 0 at the end proves that a refused input was not
    // stored.
    KstVerteilung = TKstVerteilung{};
    // Caller 0 has no command, as EachCallerGetsItsCommand shows, so no caller is named for the
    // result.
    KstVerteilungAufrufer = 0;
    leeren();
    for (int i = 0; i < 5; ++i)
        zeile(i, QString::fromUtf8(m.kst[i]), QString::fromUtf8(m.proz[i]));
    f()->CB_VerteilungSpeichernClick(f()->CB_VerteilungSpeichern);
    if (!m.meldung) {
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
        EXPECT_EQ(KstVerteilung.KstNr1, QString::fromUtf8(m.kst[0]).toInt());
        // The dialog writes percents with a decimal comma, so the expected value is parsed with
        // one and without a group separator.
        EXPECT_EQ(KstVerteilung.KstProz2, Money::parse(QString::fromUtf8(m.proz[1]), u',', QChar(), Rounding::HalfToEven));
        return;
    }
    // Exactly one message: the checks stop at the first fault and do not go on to report others.
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QString::fromUtf8(m.meldung))) << meldungen()[0].toStdString();
    EXPECT_EQ(KstVerteilung.KstNr1, 0);
}

INSTANTIATE_TEST_SUITE_P(Muster, VerteilungsMuster, ::testing::ValuesIn(kMuster),
                         [](const ::testing::TestParamInfo<Muster>& i) { return std::string(i.param.name); });

// Three times 33.33 makes 99.99, which is allowed but has to be confirmed. No stores nothing, so
// KstNr3 stays 0; Yes stores the third row with centre 10.
TEST_F(Dialoge, ShareBelowHundredAsksAndNoKeepsTheDialog)
{
    for (const auto antwort : {QMessageBox::No, QMessageBox::Yes}) {
        KstVerteilung = TKstVerteilung{};
        leeren();
        zeile(0, QStringLiteral("10"), QStringLiteral("33,33"));
        zeile(1, QStringLiteral("11"), QStringLiteral("33,33"));
        zeile(2, QStringLiteral("10"), QStringLiteral("33,33"));
        // The answer has to be in place before saving, because the question comes up inside the
        // handler.
        env->messages().answers = {antwort};
        // Otherwise the question of the first pass would be counted again in the second.
        env->messages().questions.clear();
        f()->CB_VerteilungSpeichernClick(f()->CB_VerteilungSpeichern);
        ASSERT_EQ(env->messages().questions.size(), 1u);
        EXPECT_EQ(env->messages().questions[0].text,
                  QStringLiteral("Sie haben insgesamt nur 99,99% Ihrer Buchung auf die Kostenstellen verteilt.\r"
                                 "Möchten Sie die Verteilung dennoch speichern?"));
        EXPECT_EQ(KstVerteilung.KstNr3, antwort == QMessageBox::Yes ? 10 : 0);
    }
}

// An unknown caller gives an empty command and not one of the three.
TEST_F(Dialoge, EachCallerGetsItsCommand)
{
    EXPECT_EQ(distributionCommand(1), QStringLiteral("KST_inBuchhaltungUebernehmen"));
    EXPECT_EQ(distributionCommand(2), QStringLiteral("KST_Kostenstellenaenderung_Buchhaltungsbuchung"));
    EXPECT_EQ(distributionCommand(3), QStringLiteral("KST_Kostenstellenaenderung_Kosten_FinBuchung"));
    EXPECT_EQ(distributionCommand(0), QString());
}

TEST_F(Dialoge, RestAndAmountConversions)
{
    leeren();
    f()->EditBetrag->setText(QStringLiteral("-150,00"));
    zeile(0, QStringLiteral("10"), QStringLiteral("+25,00"));
    zeile(1, QStringLiteral("11"), QStringLiteral("+30,00"));
    // Puts what is left of 100 into the row of the button pressed: 100 - 25 - 30 = 45 for the
    // third.
    f()->EB_2RClick(f()->EB_R[2]);
    EXPECT_EQ(f()->EditProz_[2]->text(), QStringLiteral("+45,00"));

    // Share of row 2 as an amount, then an amount back to a percent.
    f()->EB_2BClick(f()->EB_B[1]);
    EXPECT_EQ(Frame_Sys_Meldungen->Edit_Kst_Betrag->text(), QStringLiteral("-45"));
    Frame_Sys_Meldungen->Edit_Kst_Betrag->setText(QStringLiteral("-50"));
    // The way back: -50 of -150 is 33.333 %, stored as 33.33.
    f()->KStBetrag_Beenden();
    EXPECT_EQ(f()->EditProz_[1]->text(), QStringLiteral("+33,33"));
    f()->EB_2BClick(f()->EB_B[1]);
    // Larger than the booking without its sign, 200 against 150, so it is refused and the percent
    // of the row is emptied as well.
    Frame_Sys_Meldungen->Edit_Kst_Betrag->setText(QStringLiteral("-200"));
    f()->KStBetrag_Beenden();
    EXPECT_EQ(meldungen().last(), QStringLiteral("Der eingegebene Betrag ist höher als der gesamte Buchungsbetrag"));
    EXPECT_EQ(f()->EditProz_[1]->text(), QString());
    // Cancel empties the amount: the percent stays.
    zeile(1, QStringLiteral("11"), QStringLiteral("+10,00"));
    Frame_Sys_Meldungen->Edit_Kst_Betrag->clear();
    f()->KStBetrag_Beenden();
    EXPECT_EQ(f()->EditProz_[1]->text(), QStringLiteral("+10,00"));
}

TEST_F(Dialoge, AmountAndPercentOfAShareRoundOnceToCents)
{
    // 50.01 % of 99.99 is 50.004999 and 49.50 of 99.99 is 49.504950 %:
    // neither is a half, so neither goes up.
    KstVerteilung = TKstVerteilung{};
    // The second argument is the booking amount that the conversions work with. Rounding in two
    // steps would show here: 50.004999 cut to three places is 50.005 and would then become 50.01
    // instead of 50.
    f()->BildschirmKStVerteilung(QStringLiteral("7"), QStringLiteral("+99,99"), QStringLiteral("01.03.2024"),
                                 QStringLiteral("500"));
    leeren();
    zeile(0, QStringLiteral("10"), QStringLiteral("+50,01"));
    f()->EB_2BClick(f()->EB_B[0]);
    EXPECT_EQ(Frame_Sys_Meldungen->Edit_Kst_Betrag->text(), QStringLiteral("50"));
    Frame_Sys_Meldungen->Edit_Kst_Betrag->setText(QStringLiteral("49,50"));
    f()->KStBetrag_Beenden();
    EXPECT_EQ(f()->EditProz_[0]->text(), QStringLiteral("+49,50"));
    // A true half still goes away from zero: 0.5 % of 1.00 is 0.005.
    f()->BildschirmKStVerteilung(QStringLiteral("7"), QStringLiteral("+1,00"), QStringLiteral("01.03.2024"),
                                 QStringLiteral("500"));
    zeile(0, QStringLiteral("10"), QStringLiteral("+0,50"));
    f()->EB_2BClick(f()->EB_B[0]);
    EXPECT_EQ(Frame_Sys_Meldungen->Edit_Kst_Betrag->text(), QStringLiteral("0,01"));
}

// Leaving a percent field with 0 empties it without a word, whereas 120 is emptied with a message.
// Saving is stricter: a 0 in a row with a cost centre is refused there.
TEST_F(Dialoge, PercentFieldsAndCostCentreFieldsOnLeaving)
{
    leeren();
    f()->EditProz_[0]->setText(QStringLiteral("0"));
    f()->EditProz1Exit(f()->EditProz_[0]);
    EXPECT_EQ(f()->EditProz_[0]->text(), QString());
    EXPECT_TRUE(meldungen().isEmpty());
    f()->EditProz_[0]->setText(QStringLiteral("120"));
    f()->EditProz1Exit(f()->EditProz_[0]);
    EXPECT_EQ(f()->EditProz_[0]->text(), QString());
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("In diesem Eingabefeld können nur Prozentsätze")));
    // The plan of the fixture has no centre 42, so the field is emptied; a number that exists
    // brings its name into the text beside the field.
    f()->EditKst_[3]->setText(QStringLiteral("42"));
    f()->EditKst1Exit(f()->EditKst_[3]);
    EXPECT_EQ(f()->EditKst_[3]->text(), QString());
    EXPECT_TRUE(meldungen().last().startsWith(QStringLiteral("Die eingegebene Kostenstelle existiert nicht.")));
    f()->EditKst_[3]->setText(QStringLiteral("11"));
    f()->EditKst1Exit(f()->EditKst_[3]);
    EXPECT_EQ(f()->TextBezKst_[3]->text(), QStringLiteral("Tennis"));
}

// ---- picker and plan

TEST_F(Dialoge, PickerTakesTheCostCentreInEachMode)
{
    // This text decides where the chosen centre goes: into a row of the distribution here, into
    // AktKstID and the manual screen further below.
    KstAuswahlModus = QStringLiteral("KST aus Verteilung");
    // Counted from 1, so 3 means the field with index 2.
    KstVerteilungZeile = 3;
    f()->BildschirmKStAuswahl(0);
    // The grid has no heading row and is sorted by number: row 0 is centre 10, row 1 is centre 11.
    f()->StringGridKostenstelle->selectRow(1);
    f()->CB_Kst_UebernehmenClick(f()->CB_Kst_Uebernehmen);
    EXPECT_EQ(f()->EditKst_[2]->text(), QStringLiteral("11"));
    EXPECT_EQ(f()->TextBezKst_[2]->text(), QStringLiteral("Tennis"));

    KstAuswahlModus = QStringLiteral("Aufruf Kostenstellenrechnung");
    f()->BildschirmKStAuswahl(0);
    f()->StringGridKostenstelle->selectRow(0);
    f()->CB_Kst_UebernehmenClick(f()->CB_Kst_Uebernehmen);
    // The id is stored, not the number shown in the grid.
    EXPECT_EQ(AktKstID, Form_DataCon->GetKstID(10));
    EXPECT_FALSE(Frame_Kosten_Manuell->isHidden());
}

// With no row to choose, each mode gives the same hint and stops, so no mode goes on with a
// missing centre.
TEST_F(Dialoge, AnEmptyPlanChoosesNothing)
{
    db().exec(QStringLiteral("delete from kstplan"));
    for (const char* modus : {"KST aus Buchhaltung", "KST aus Verteilung", "Aufruf Kostenstellenrechnung"}) {
        meldungenLeeren();
        KstAuswahlModus = QString::fromLatin1(modus);
        f()->BildschirmKStAuswahl(0);
        f()->CB_Kst_UebernehmenClick(f()->CB_Kst_Uebernehmen);
        EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Es wurde keine Kostenstelle ausgewählt.\r\rHinweis: Über den "
                                                          "Button \"Kostenstellen verwalten\" können Sie ggf. neue "
                                                          "Kostenstellen anlegen.")});
    }
}

// The number is checked first, then the name, then whether the number is taken. 99 counts as taken
// because the system centre is in the plan.
TEST_F(Dialoge, PlanSaveChecks)
{
    const struct {
        const char* nummer;
        const char* text;
        const char* meldung;
    } faelle[] = {
        {"5", "A", "Die eingegebene Kostenstellennummer ist nicht gültig."},
        {"00", "A", "Die eingegebene Kostenstellennummer ist nicht gültig."},
        {"", "A", "Die eingegebene Kostenstellennummer ist nicht gültig."},
        {"12", "", "Bitte geben Sie eine Bezeichnung der Kostenstelle ein."},
        {"99", "A", "Die eingegebene Kostenstelle existiert bereits"},
        {"10", "A", "Die eingegebene Kostenstelle existiert bereits"},
    };
    f()->CB_KSt_bearbeitenClick(f()->CB_KSt_bearbeiten);
    for (const auto& c : faelle) {
        meldungenLeeren();
        // Begins a new entry for each case, so nothing typed in the case before is left over.
        f()->CB_KSt_anlegenClick(f()->CB_KSt_anlegen);
        f()->EditKst->setText(QString::fromLatin1(c.nummer));
        f()->KstBezeichnung->setText(QString::fromLatin1(c.text));
        f()->CB_Kst_bearb_SpeichernClick(f()->CB_Kst_bearb_Speichern);
        ASSERT_EQ(meldungen().size(), 1) << c.nummer;
        EXPECT_TRUE(meldungen()[0].startsWith(QString::fromUtf8(c.meldung))) << c.nummer;
    }
    // Still 10, 11 and 99: none of the refused entries was written.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstplan")).toInt(), 3);
    meldungenLeeren();
    // Goes on in the entry opened for the last refused case; a refusal leaves it open, so it can
    // be corrected and saved.
    f()->EditKst->setText(QStringLiteral("12"));
    f()->KstBezeichnung->setText(QStringLiteral("Jugend's\tAbteilung"));
    f()->CB_Kst_bearb_SpeichernClick(f()->CB_Kst_bearb_Speichern);
    EXPECT_TRUE(meldungen().isEmpty());
    // The apostrophe and the tab each come back as a blank, so "Jugend's" is stored as "Jugend s".
    EXPECT_EQ(wert(QStringLiteral("select kstbezeichnung from kstplan where id = ?"), {Form_DataCon->GetKstID(12)})
                  .toString(),
              QStringLiteral("Jugend s Abteilung"));
}

TEST_F(Dialoge, SystemCostCentreAndUsedCostCentresStay)
{
    verteilteBuchung(1, -10, {{11, 100}}, 600, 1); // deleted, still counts
    kostenstelle(12, QStringLiteral("Offen"));
    // Makes 12 the current centre. It has no bookings, so this alone is what blocks its deletion
    // further down.
    AktKstID = Form_DataCon->GetKstID(12);
    f()->CB_KSt_bearbeitenClick(f()->CB_KSt_bearbeiten);
    TStringGrid* g = f()->StringGridKstbearbeiten;
    // Selects the row whose first column holds the number. If none matches, the former selection
    // stays.
    auto waehlen = [g](const QString& nummer) {
        for (int r = 0; r < g->rowCount(); ++r) {
            if (g->cells(0, r) == nummer)
                g->selectRow(r);
        }
    };
    // The system centre is refused at once for both change and deletion: two messages and no
    // question before them.
    waehlen(QStringLiteral("99"));
    f()->CB_KST_aendernClick(f()->CB_KST_aendern);
    f()->CB_kst_loeschenClick(f()->CB_kst_loeschen);
    ASSERT_EQ(meldungen().size(), 2);
    EXPECT_TRUE(meldungen()[0].endsWith(QStringLiteral("kann daher nicht angepasst werden.")));
    EXPECT_TRUE(meldungen()[1].endsWith(QStringLiteral("kann daher nicht gelöscht werden.")));
    meldungenLeeren();
    // Two deletions follow, each asking once, so two answers are needed.
    env->messages().answers = {QMessageBox::Yes, QMessageBox::Yes};
    waehlen(QStringLiteral("11"));
    f()->CB_kst_loeschenClick(f()->CB_kst_loeschen);
    waehlen(QStringLiteral("12"));
    f()->CB_kst_loeschenClick(f()->CB_kst_loeschen);
    // Each question, then its answer's message.
    ASSERT_EQ(meldungen().size(), 4);
    EXPECT_EQ(meldungen()[0], QStringLiteral("Möchten Sie die Kostenstelle 11 löschen?"));
    EXPECT_TRUE(meldungen()[1].startsWith(QStringLiteral("Auf dieser Kostenstelle wurden")));
    EXPECT_TRUE(meldungen()[3].startsWith(QStringLiteral("Diese Kostenstelle kann nicht gelöscht werden, da diese")));
    // All four remain: 10, 11, 12 and 99.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstplan")).toInt(), 4);
    // With no current centre, 12 is neither used nor open and can be deleted, which shows that
    // AktKstID was the reason before.
    AktKstID = 0;
    env->messages().answers = {QMessageBox::Yes};
    waehlen(QStringLiteral("12"));
    f()->CB_kst_loeschenClick(f()->CB_kst_loeschen);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstplan")).toInt(), 3);
}

// ---- manual rows and budget values

TEST_F(Dialoge, DocumentNumberProposal)
{
    // The start of the number range depends on AnzahlVerBereiche: 99990001 for 0 and 9990001 for
    // 4.
    AnzahlVerBereiche = 0;
    EXPECT_EQ(f()->GetBelegnummer(), 99990001);
    AnzahlVerBereiche = 4;
    EXPECT_EQ(f()->GetBelegnummer(), 9990001);
    verteilteBuchung(1, -10, {{10, 100}});
    // A row of kind 1 with a very high number. The proposal stays at 9990001, because just manual
    // and budget rows count for the next number.
    db().exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, buch_man_budget, belegnummer) values (?, 1, 99999999)"),
              {AktVereinsstammID});
    EXPECT_EQ(f()->GetBelegnummer(), 9990001);
    AktKstID = Form_DataCon->GetKstID(10);
    // 1 enters a manual row and 3 a budget value. Each pass takes the number proposed after the
    // one before: 9990001, then 9990002.
    for (int modus : {1, 3}) {
        KstBuchungsModus = modus;
        // An id without a row. Both modes insert, so what is left in this variable must make no
        // difference.
        KstBuchungRowID = 999999;
        f()->BildschirmBereiten_ManuelleKStBuchung();
        f()->Edit_Kst_Man_Betrag->setText(QStringLiteral("-250"));
        f()->Edit_Kst_Man_Kto->setText(QStringLiteral("600"));
        f()->Edit_Kst_Man_Bemerkung->setText(QStringLiteral("O'Neill"));
        f()->CB_Manuell_SPeichernClick(f()->CB_Manuell_SPeichern);
    }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
    // The manual row has -250 in both actual columns and null as budget, the budget row the other
    // way round. The date was not typed and is the first day of the period, and the apostrophe
    // became a blank.
    EXPECT_EQ(zeilen(QStringLiteral("select buch_man_budget, belegnummer, datum, einnahme_ausgabe, wert_ist_brutto, "
                                    "wert_ist_netto, wert_budget, bemerkung from kstbuchungen where buch_man_budget > 1 "
                                    "order by rowid")),
              (QStringList{QStringLiteral("2|9990001|2024-01-01|2|-250|-250|null|O Neill"),
                           QStringLiteral("3|9990002|2024-01-01|2|null|null|-250|O Neill")}));
    EXPECT_EQ(f()->GetBelegnummer(), 9990003);
}

// A change of a budget value writes the budget and the direction. The actual values 1 and 2 are
// put into the row beforehand so that their loss would show.
TEST_F(Dialoge, AChangeKeepsTheOtherKindsColumns)
{
    AktKstID = Form_DataCon->GetKstID(10);
    db().exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, kst_kstplan_id, "
                             "kto_ktoplan_id, belegnummer, einnahme_ausgabe, prozent_aus_buchh, wert_ist_brutto, "
                             "wert_ist_netto, wert_budget) values (?, '2024-02-01', 3, ?, ?, 9990001, 2, 0, 1, 2, -100)"),
              {AktVereinsstammID, AktKstID, Form_DataCon->GetKtoPlanID(600)});
    // 4 changes an existing budget row, the one named by KstBuchungRowID, so both are set before
    // the form is prepared.
    KstBuchungsModus = 4;
    KstBuchungRowID = wert(QStringLiteral("select max(rowid) from kstbuchungen")).toInt();
    f()->BildschirmBereiten_ManuelleKStBuchung();
    EXPECT_EQ(f()->Edit_Kst_Man_Betrag->text(), QStringLiteral("-100"));
    EXPECT_EQ(f()->Edit_Kst_Man_Datum->text(), QStringLiteral("01.02.2024"));
    EXPECT_EQ(f()->Edit_Kst_Man_Kto->text(), QStringLiteral("600"));
    // The sign turns, so einnahme_ausgabe has to go from 2 to 1 along with the amount.
    f()->Edit_Kst_Man_Betrag->setText(QStringLiteral("75"));
    f()->CB_Manuell_SPeichernClick(f()->CB_Manuell_SPeichern);
    EXPECT_EQ(zeilen(QStringLiteral("select wert_budget, wert_ist_brutto, wert_ist_netto, einnahme_ausgabe from kstbuchungen")),
              QStringList{QStringLiteral("75|1|2|1")});
}

TEST_F(Dialoge, ManualEntryChecksAndDateOutsideThePeriod)
{
    AktKstID = Form_DataCon->GetKstID(10);
    KstBuchungsModus = 1;
    f()->BildschirmBereiten_ManuelleKStBuchung();
    f()->CB_Manuell_SPeichernClick(f()->CB_Manuell_SPeichern);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte geben Sie ein gültiges Gegenkonto ein.")});
    meldungenLeeren();
    f()->Edit_Kst_Man_Datum->setText(QStringLiteral("01.01.2025"));
    f()->Edit_Kst_Man_DatumExit();
    EXPECT_EQ(f()->Edit_Kst_Man_Datum->text(), QString());
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das eingegebene Datum liegt außerhalb der Buchungsperiode. \r\r"
                                                      "Bitte wiederholen Sie die Datumseingabe. ")});
    f()->Edit_Kst_Man_Kto->setText(QStringLiteral("100"));
    f()->Edit_Kst_Man_KtoExit();
    EXPECT_EQ(f()->Edit_Kst_Man_Kto->text(), QString());
    // None of the steps above wrote a row.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstbuchungen")).toInt(), 0);
}

} // namespace
