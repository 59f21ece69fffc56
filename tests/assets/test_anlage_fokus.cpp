// Where the keyboard focus is after a message that refuses what was typed
// into an asset dialog: in the field the message names, its text selected,
// not on the OK button that was clicked with the mouse.

#include "AlsNutzer.h"
#include "BuchungsFixture.h"
#include "FokusImFeld.h"

#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <functional>

namespace {

// Builds two assets, numbers 100000 and 100001, and makes the first the current one. The tests
// pass pruefen a table of refused inputs with the call that opens the dialog, its panel and its OK
// button.
class AnlagenFokus : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        buchungsbildschirm();
        AktNutzer = QStringLiteral("Kassenwart");
        d = Frame_Anlage_Buchungen;
        AktAnlageID = anlage(100000);
        anlage(100001);
        // Looked up again by number after both inserts, so that the dialogs and the manual row
        // inserted later work on asset 100000, not on the one created last.
        AktAnlageID = Form_DataCon->GetAnlagenID(100000, AktVereinsstammID);
    }

    // An asset of class 410 with its opening row of 800.
    qint64 anlage(qint64 nummer)
    {
        // The id is fetched before the master row exists and then written into both inserts, which
        // ties the opening row to its asset.
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID);
        // Share i is 100 and the other three are 0, so changing i alone to 90 is enough to break
        // the sum of 100. The value 2 in abgang_ja_nein and geloescht_satz stands for no, that is
        // neither disposed of nor deleted.
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                      "anlagenklasser_id, bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, "
                                      "afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, "
                                      "nutzung_proz_w, abgang_ja_nein, geloescht_satz) values (?, ?, ?, 9910410, "
                                      "'Schrank', 'Büro', '2024-01-01', 5, 1, 100, 0, 0, 0, 2, 2)"),
                       {AktVereinsstammID, id, nummer});
        env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                      "buchungsdatum, buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, "
                                      "geloescht) values (?, ?, '2024-01-01', 'Periodeneröffnung', 800, 800, 1, 2)"),
                       {AktVereinsstammID, id});
        return id;
    }

    // One refused input: aendern spoils the opened dialog, meldung is compared as a prefix, and
    // feld is where the focus must end up. feld is a plain QWidget because a date field occurs as
    // well as text fields.
    struct Fall {
        const char* name;
        std::function<void()> aendern;
        const char* meldung; // its beginning
        QWidget* feld;
    };
    // Each case on the dialog as `oeffnen` shows it, OK clicked with the mouse.
    void pruefen(const std::vector<Fall>& faelle, const std::function<void()>& oeffnen, QWidget* panel, QWidget* ok)
    {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            // Reopened for each case so that the input spoiled by the previous one does not decide
            // the message. The case with the shares summing to 90, for instance, follows one that
            // left "x" in another share.
            oeffnen();
            RechteckSignalSenden(panel, 0.5);
            f.aendern();
            // Cleared after the change and right before the click, so the first message read below
            // comes from the click on OK.
            meldungenLeeren();
            alsNutzer::klicken(ok);
            // An assertion, because the next line reads element 0. On failure it leaves pruefen
            // and skips the remaining cases of this table, while the test body goes on with its
            // next call.
            ASSERT_FALSE(meldungen().isEmpty());
            EXPECT_TRUE(meldungen()[0].startsWith(QString::fromUtf8(f.meldung))) << meldungen()[0].toStdString();
            // A refusal must keep the dialog open; otherwise the focused field would be of no use
            // to the user.
            EXPECT_EQ(overlayPanel(), panel);
            EXPECT_TRUE(fokusImFeld(f.feld));
        }
    }

    // Returns the change instead of making it, since it has to run after the dialog was opened.
    // The text pointer is captured as it is, so pass string literals or something else that
    // outlives the call.
    static std::function<void()> setzen(TEdit* feld, const char* text)
    {
        return [feld, text] { feld->setText(QString::fromUtf8(text)); };
    }

    TFrame_Anlage_Buchungen* d = nullptr;
};

TEST_F(AnlagenFokus, TheCreateAndChangeDialogsLeaveTheFocusInTheRefusedField)
{
    pruefen({{"designation", setzen(d->Edit_anl_bez1, ""), "Bitte geben Sie eine Bezeichnung für die Anlage ein",
              d->Edit_anl_bez1},
             {"class",
              [&] {
                  // Filled in so that the check of the designation passes and the missing class is
                  // what gets refused.
                  d->Edit_anl_bez1->setText(QStringLiteral("Regal"));
                  d->Edit_anl_klasse->clear();
              },
              "Bitte ordnen Sie die Anlage einer Anlagenklasse zu", d->Edit_anl_klasse}},
            [&] { d->BildschirmbereitenAlteAnlage(); }, d->Rect_Alte_Anlage, d->CB_OK_Alte_Analagen);

    const auto aendern = [&] { d->Bildschrim_Bereiten_Anlage_aendern(); };
    // The two share cases fail at different checks: "x" is not a number and is reported for its
    // own field, while 90 is a valid number but gives 90 + 0 + 0 + 0 = 90 instead of 100.
    pruefen({{"designation", setzen(d->Edit_anl_bez1_2, ""), "Bitte geben Sie eine Bezeichnung für die Anlage ein",
              d->Edit_anl_bez1_2},
             {"years", setzen(d->Edit_afa_jahre_2, "drei"), "Bitte geben Sie eine gültige AfA Dauer ein",
              d->Edit_afa_jahre_2},
             {"a share that is no number", setzen(d->Edit_nutzung_proz_z2, "x"),
              "Bitte geben Sie im Feld \"Anteil % Z\" eine gültige Zahl ein.", d->Edit_nutzung_proz_z2},
             {"shares not summing to 100", setzen(d->Edit_nutzung_proz_i2, "90"),
              "Die Summe der eingegebenen steuerlichen Vereinsbereichsverteilung ergibt nicht 100.",
              d->Edit_nutzung_proz_i2}},
            aendern, d->Rect_Anlage_Aendern, d->CB_OK_AnlageAendern);
}

TEST_F(AnlagenFokus, TheBookingDialogsLeaveTheFocusInTheRefusedField)
{
    // An empty field and a zero are refused with the same message, so a special depreciation needs
    // an amount other than zero.
    pruefen({{"no amount", setzen(d->Edit_SonderAfa_Wert, ""),
              "Bitte geben Sie einen gültigen Wert für die Sonderabschreibung ein.", d->Edit_SonderAfa_Wert},
             {"zero", setzen(d->Edit_SonderAfa_Wert, "0"),
              "Bitte geben Sie einen gültigen Wert für die Sonderabschreibung ein.", d->Edit_SonderAfa_Wert}},
            [&] { d->BildschirmbereitenSonderAfa(); }, d->Rect_Sonderabschreibung, d->CB_SonderAfa_Klasse_OK);
    pruefen({{"no amount", setzen(d->Edit_AfaManuell_Wert, ""),
              "Bitte geben Sie einen gültigen Wert für die Abschreibung ein.", d->Edit_AfaManuell_Wert}},
            [&] { d->BildschirmbereitenAfaManuell(); }, d->Rect_Manuelle_Afa, d->CB_AfaManuell_OK);
    pruefen({{"value at the period's start", setzen(d->Edit_Periode_Eroeffnung, ""),
              "Bitte geben Sie einen gültigen Wert im Feld \"Wert Periodenbeginn\" ein.", d->Edit_Periode_Eroeffnung},
             {"acquisition value", setzen(d->Edit_Periode_Anschaffungswert, ""),
              "Bitte geben Sie einen gültigen Wert im Feld \"Anschaffungswert\" ein.",
              d->Edit_Periode_Anschaffungswert},
             {"both: the first of them",
              [&] {
                  // With both fields empty the message and the focus have to agree on the same
                  // field, the value at the period's start, which is checked first.
                  d->Edit_Periode_Eroeffnung->clear();
                  d->Edit_Periode_Anschaffungswert->clear();
              },
              "Bitte geben Sie einen gültigen Wert im Feld \"Wert Periodenbeginn\" ein.", d->Edit_Periode_Eroeffnung}},
            [&] { d->Bildschirmbereiten_PeriodenEroeffnung(); }, d->Rect_PerEroeffKorrektur, d->CB_Periode_OK);
    // A disposal before a manual row of the asset.
    env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                  "buchungsart, wert_afa_normal, reihenfolge, geloescht) values (?, ?, '2024-06-30', "
                                  "'Abschreibung manuell', -10, 20, 2)"),
                   {AktVereinsstammID, AktAnlageID});
    // 1 March lies before the manual row of 30 June inserted above, which is what makes the
    // disposal date unusable. The insert uses AktAnlageID, so it has to name the asset the dialog
    // opens for.
    pruefen({{"date before a manual row", [&] { d->DateEdit_abgangsdatum->setDate(QDate(2024, 3, 1)); },
              "Das eingegebene Abgangsdatum kann nicht verwendet werden", d->DateEdit_abgangsdatum}},
            [&] { d->BildschirmbereitenAbgang(); }, d->Rect_Abgang, d->CB_OK_Abgang);
}

TEST_F(AnlagenFokus, ATransferRefusedLeavesTheFocusInItsField)
{
    TFrame_Anlage_Uebersicht* u = Frame_Anlage_Uebersicht;
    // Fills in a complete transfer of 100.00 from asset 100000 to 100001, so that each case below
    // breaks exactly one field and the refusal can be traced to it.
    const auto oeffnen = [&] {
        u->Bildschirmbereiten_Umbuchung();
        u->Edit_Umbuch_Anl_Abgang->setText(QStringLiteral("100000"));
        u->Edit_Umbuch_Anl_Zugang->setText(QStringLiteral("100001"));
        u->Edit_Umbuch_Wert->setText(QStringLiteral("+100,00"));
    };
    // In the last case the receiving field is set to 100000, which the giving field already holds.
    // The focus is expected in the receiving field, although the message concerns both.
    pruefen({{"no value", setzen(u->Edit_Umbuch_Wert, ""), "Der eingegebene Wert der Umbuchung ist nicht gültig",
              u->Edit_Umbuch_Wert},
             {"no giving asset", setzen(u->Edit_Umbuch_Anl_Abgang, ""), "Bitte legen Sie eine Anlage im Feld",
              u->Edit_Umbuch_Anl_Abgang},
             {"the same asset twice", setzen(u->Edit_Umbuch_Anl_Zugang, "100000"),
              "Sie haben in den Feldern", u->Edit_Umbuch_Anl_Zugang}},
            oeffnen, u->Rect_Umbuchung, u->CB_umbuch_OK);
}

} // namespace
