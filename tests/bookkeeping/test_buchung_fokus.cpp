// Where the keyboard focus is after a message that refuses what was typed
// into booking entry, the chart of accounts, an opening booking or the
// rewrite of area shares: in the field the message names, its text
// selected, when the button was clicked with the mouse.

#include "AlsNutzer.h"
#include "FokusImFeld.h"
#include "KtoplanFixture.h"

#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <functional>

namespace {

// Each test hands `pruefen` three things: a list of wrong inputs, a function that brings the
// screen to a valid starting state, and the button that triggers the checks. The inputs are
// lambdas, so they run only when their case's turn comes. An ASSERT inside `pruefen` or a
// preparing lambda leaves just that function, and the test body carries on after it.
class BuchungFokus : public KtoplanTest {
protected:
    // An account of the period whose area shares the user may change.
    int kontoMitAnteilen()
    {
        // Takes the lowest matching account number, so the choice stays the same from run to run.
        // An empty result turns into 0 through toInt.
        return wert(QStringLiteral("select ktoplan.ktonummer from ktoplan inner join kontenklassen on "
                                   "ktoplan.kontenklassen_id = kontenklassen.id where kontenklassen.ivwz_aenderbar = 1 "
                                   "and ktoplan.gesperrt = 2 and (ktoplan.sonderfunktion is null or "
                                   "ktoplan.sonderfunktion = '') and ktoplan.vereinsstamm_id = ? order by "
                                   "ktoplan.ktonummer limit 1"),
                    {AktVereinsstammID})
            .toInt();
    }

    struct Fall {
        const char* name;
        std::function<void()> aendern; // what the user did wrong
        const char* meldung;           // the beginning of the first message
        // Called after the click, when the focus is compared.
        std::function<QWidget*()> feld;
    };
    // Each case from the state `bereiten` leaves, the button clicked with the mouse.
    void pruefen(const std::vector<Fall>& faelle, const std::function<void()>& bereiten, QWidget* knopf)
    {
        // The order matters: a complete valid state first, then the one mistake, then the messages
        // are emptied so that meldungen()[0] can come only from the click on the button.
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            bereiten();
            f.aendern();
            meldungenLeeren();
            alsNutzer::klicken(knopf);
            // Guards the access to element 0 below; without a message the remaining cases of this
            // list are skipped.
            ASSERT_FALSE(meldungen().isEmpty());
            // Only the beginning is compared, so a message may go on with details the case does
            // not spell out. The texts hold umlauts, hence fromUtf8.
            EXPECT_TRUE(meldungen()[0].startsWith(QString::fromUtf8(f.meldung))) << meldungen()[0].toStdString();
            EXPECT_TRUE(fokusImFeld(f.feld()));
        }
    }
};

TEST_F(BuchungFokus, TheSaveChecksOfBookingEntryLeaveTheFocusInTheirField)
{
    buchungsbildschirm();
    const QString anteile = QString::number(kontoMitAnteilen());
    // Builds the preparation for one contra account. `konto` is copied into the returned lambda,
    // which therefore does not depend on the reference parameter.
    const auto erfassen = [&](const QString& konto) {
        return [this, konto] {
            // A new entry is started only when the date is closed. If the entry of the previous
            // case is still open, its fields are simply filled again.
            if (!b->EditDatum->isEnabled() || b->EditDatum->isReadOnly())
                alsNutzer::klicken(b->SB_Buch_Man);
            // Removes what the previous case left in the four fields typed below. VAT key and area
            // shares are not typed here; a case that needs them wrong changes them afterwards.
            for (TEdit* e : {b->EditBeleg, b->EditDatum, b->EditBetrag, b->EditGegenkonto})
                e->clear();
            alsNutzer::tippen(b->EditBeleg, QStringLiteral("1000002"));
            alsNutzer::tippen(b->EditDatum, QStringLiteral("15.03.2024"));
            alsNutzer::tippen(b->EditBetrag, QStringLiteral("-119"));
            alsNutzer::tippen(b->EditGegenkonto, konto);
            // Leaves the contra account before the case makes its mistake, so that nothing tied to
            // leaving the field can run later and undo the change.
            alsNutzer::feldVerlassen();
        };
    };
    // Clearing by call does not move the focus, unlike a user working in the field. Focus found
    // there after the click was put there by the refusal.
    const auto leeren = [](TEdit* e) { return [e] { e->clear(); }; };
    const auto feld = [](TEdit* e) { return [e] { return static_cast<QWidget*>(e); }; };
    // Each case empties one field of an otherwise complete entry, so the first message has to be
    // about that field.
    pruefen({{"document number", leeren(b->EditBeleg), "Bitte geben Sie eine gültige Belegnummer ein.",
              feld(b->EditBeleg)},
             {"amount", leeren(b->EditBetrag), "Bitte geben Sie einen gültigen Betrag ein.", feld(b->EditBetrag)},
             {"contra account", leeren(b->EditGegenkonto), "Bitte geben Sie ein gültiges Gegenkonto ein.",
              feld(b->EditGegenkonto)},
             {"VAT key", leeren(b->Edit_UStSchluessel), "Bitte geben Sie einen gültigen Umsatzschlüssel ein.",
              feld(b->Edit_UStSchluessel)}},
            erfassen(QStringLiteral("550")), b->SB_Buch_Speichern);
    // These cases need an account whose shares may be changed, hence `anteile` instead of 550.
    pruefen({{"share of the non-profit area", leeren(b->EditIdeellAnteil),
              "Bitte geben Sie im Feld \"Anteil in %\" im ideellen Bereich einen gültigen Wert ein.",
              feld(b->EditIdeellAnteil)},
             {"share of the economic area", leeren(b->EditWirtschaftlichAnteil),
              "Bitte geben Sie im Feld \"Anteil in %\" im wirtschaftlichen Bereich einen gültigen Wert ein.",
              feld(b->EditWirtschaftlichAnteil)},
             {"shares not summing to 100",
              [this] {
                  // 50 + 40 + 0 + 0 = 90, so each share is a number but the sum is refused. The
                  // message names no single field; the focus is expected in the first share.
                  b->EditIdeellAnteil->setText(QStringLiteral("50,00"));
                  b->EditWirtschaftlichAnteil->setText(QStringLiteral("40,00"));
                  b->EditVermoegenAnteil->setText(QStringLiteral("0,00"));
                  b->EditZweckAnteil->setText(QStringLiteral("0,00"));
              },
              "Die Summe der Bereichsverteilung ergibt nicht 100%.", feld(b->EditIdeellAnteil)}},
            erfassen(anteile), b->SB_Buch_Speichern);
}

TEST_F(BuchungFokus, TheChartOfAccountsLeavesTheFocusInTheRefusedField)
{
    periodeMitPlan();
    // Every case enters editing of account 605 anew, after sending an empty panel so that it does
    // not start from an overlay of the case before.
    const auto aendern = [this] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        verwalten();
        auswaehlen(605);
        alsNutzer::klicken(k()->CornerButtonKontoAendern);
        // The hidden normal buttons show that editing has begun; otherwise the click on save would
        // not test a changed account.
        ASSERT_TRUE(k()->Layout_Btn_Ktoplan_veralten_Normal->isHidden());
    };
    // Keeping the bare pointer is enough, since the texts passed in are string literals and live
    // as long as the program.
    const auto setzen = [](TEdit* e, const char* text) { return [e, text] { e->setText(QString::fromUtf8(text)); }; };
    const auto feld = [](TEdit* e) { return [e] { return static_cast<QWidget*>(e); }; };
    pruefen({{"name of one letter", setzen(k()->Edit_Kontenbezeichnung, "M"),
              "Die eingegebene Kontenbezeichnung ist nicht gültig", feld(k()->Edit_Kontenbezeichnung)},
             {"an empty share", setzen(k()->Edit_vorschl_v, ""), "Ein oder mehrere Einträge in den Feldern",
              feld(k()->Edit_vorschl_v)},
             {"shares not summing to 100",
              [this] {
                  // Sums to 90 again, and the focus belongs in the first of the four fields
                  // although several were changed.
                  k()->Edit_vorschl_i->setText(QStringLiteral("50"));
                  k()->Edit_vorschl_v->setText(QStringLiteral("0"));
                  k()->Edit_vorschl_w->setText(QStringLiteral("40"));
                  k()->Edit_vorschl_z->setText(QStringLiteral("0"));
              },
              "Die Summe aus den 4 Feldern", feld(k()->Edit_vorschl_i)},
             {"no VAT key", setzen(k()->Edit_UStSchluessel, ""), "Der eingegebene Umsatzsteuerschlüssel ist ungültig.",
              feld(k()->Edit_UStSchluessel)}},
            aendern, k()->CB_Aenderung_speichern);

    const auto neu = [this] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        verwalten();
        alsNutzer::klicken(k()->CornerButtonKtoNeuesKonto);
        ASSERT_EQ(overlayPanel(), k()->Rect_NeuesKto);
        // The case "no number" changes nothing itself and relies on the field being emptied here.
        k()->Edit_Neue_ktonummer->clear();
    };
    const auto nummer = [this](const char* text) {
        return [this, text] { alsNutzer::tippen(k()->Edit_Neue_ktonummer, QString::fromLatin1(text)); };
    };
    // 605 is the account edited above and so is known to be in the chart; 12345 is meant to fall
    // outside all classes.
    pruefen({{"number in the chart", nummer("605"), "Die Kontonummer \"605\" ist bereits im Kontenplan vorhanden.",
              feld(k()->Edit_Neue_ktonummer)},
             {"number outside every class", nummer("12345"), "Die eingegebene Kontonummer konnte keiner Kontenklasse",
              feld(k()->Edit_Neue_ktonummer)},
             {"no number", [] {}, "Bitte geben Sie die Kontonummer des neu anzulegenden Kontos ein",
              feld(k()->Edit_Neue_ktonummer)}},
            neu, k()->CornerButton_Neu_Ok);
}

TEST_F(BuchungFokus, AnOpeningRefusedLeavesTheFocusInTheEmptiedField)
{
    periodeMitPlan();
    // Opens the dialog for account 103 from the list each time. The row is looked up by account
    // number, so the order of the grid does not matter.
    const auto eroeffnen = [this] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        k()->BildschirmFinKtoBereiten();
        RechteckSignalSenden(k()->Rect_FinktoAUswahl, 1.0);
        alsNutzer::zeileKlicken(k()->StringGridFinanzktos2, zeile(k()->StringGridFinanzktos2, 103));
        alsNutzer::klicken(k()->CB_Finkto_Eroeffnen);
        ASSERT_EQ(overlayPanel(), k()->Rect_FinKtoEroeff);
    };
    const auto setzen = [](TEdit* e, const char* text) { return [e, text] { e->setText(QString::fromUtf8(text)); }; };
    const auto feld = [](TEdit* e) { return [e] { return static_cast<QWidget*>(e); }; };
    // 31.12.2023 misses the year 2024 by one day. The amount case leaves the date as the dialog
    // gave it, so that only the amount is wrong.
    pruefen({{"date outside the period", setzen(k()->EditDatum, "31.12.2023"),
              "Das eingegebene Datum liegt außerhalb der aktuellen Buchungsperiode", feld(k()->EditDatum)},
             // The document number is given by the program, the field closed.
             {"amount", setzen(k()->Edit_EroeffBetrag, ""), "Bitte geben Sie einen gültigen Eröffnungsbetrag ein.",
              feld(k()->Edit_EroeffBetrag)}},
            eroeffnen, k()->CB_Eroeffnen_durchfuehren);
}

TEST_F(BuchungFokus, SharesRefusedForTheRewriteLeaveTheFocusInTheirField)
{
    buchungsbildschirm();
    const int konto = kontoMitAnteilen();
    ASSERT_GT(konto, 0);
    // Gives the account a booking before the dialog is opened, where row 0 of the account list is
    // clicked.
    buchungSchreiben(10, 7, QStringLiteral("2024-03-01"), -100, konto);
    TFrame_Buch_Verteilung* v = Frame_Buch_Verteilung;
    const auto bereiten = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        alsNutzer::klicken(b->SB_Verteilung);
        ASSERT_EQ(overlayPanel(), v->Rect_SachAuswahl);
        alsNutzer::zeileKlicken(v->StringGrid_Sachkonten, 0);
        alsNutzer::klicken(v->CB_Kto_auswaehlen);
        // 4 x 25 = 100, a valid distribution, so each case fails only through the one share it
        // changes.
        for (TEdit* e : {v->EditIdeellAnteil, v->EditVermAnteil, v->EditZweckAnteil, v->EditWirtschAnteil})
            e->setText(QStringLiteral("25"));
    };
    const auto feld = [](TEdit* e) { return [e] { return static_cast<QWidget*>(e); }; };
    // "1,2,3" has two commas and cannot be read as a number, so its own field gets the focus. With
    // 20 the sum is 25 + 25 + 25 + 20 = 95, and the focus goes to the first share, not to the one
    // changed.
    pruefen({{"a share that is no number", [&] { v->EditZweckAnteil->setText(QStringLiteral("1,2,3")); },
              "Die Anteile der Bereichsverteilung müssen Zahlen sein", feld(v->EditZweckAnteil)},
             {"shares not summing to 100", [&] { v->EditWirtschAnteil->setText(QStringLiteral("20")); },
              "Die eingegebene Bereichsverteilung", feld(v->EditIdeellAnteil)}},
            bereiten, v->CB_Neue_Verteilung);
}

} // namespace
