// The controls of the VAT and income statement screens that read or write
// the data file, clicked while another program holds it: the one message,
// and every marker (view, period choice, year lists, options, button texts,
// the accounts list, the preview's report) agrees with the page shown. Once
// the lock is gone the same click works.

#include "../evaluation/AuswertungFixture.h"
#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "FremdeSperre.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

#include <QApplication>
#include <QScrollArea>
#include <functional>

namespace {

using namespace abbild;

// Restarts the program as each edition under test and reads back what the VAT and income statement
// screens show, as plain text lists. Both table-driven tests feed such a list, plus the report now
// in the preview, to the free function abgelehntKlicken; the last test compares the stored master
// data as well. A list compares as a whole, so a marker left out of it here is not checked.
class SteuerAbgelehnt : public AuswertungTest {
protected:
    // The restart comes first because the plan, the account, the clock and the lock setting below
    // must apply to the newly started program. Callers fetch their frame pointers only after this
    // returns, since a pointer from before the restart belongs to the previous edition's screens.
    void ausgabeStarten(const Ausgabe& a)
    {
        neuStarten(QString::fromLatin1(a.programm));
        Plan plan;
        plan.vereinsart = a.vereinsart;
        plan.finanzkonto = a.finanzkonto;
        periodeMitPlan(plan);
        finanzkontoOeffnen(a.finanzkonto, 100);
        journalVorlagenAuslegen();
        // A fixed day keeps periods and year lists that depend on today the same on each run.
        env->now = QDateTime(QDate(2024, 5, 15), QTime(9, 0));
        sperrenSofortMelden(db());
    }

    // Turns the grid into one line of text: columns 0 and 2 of each row, then the selected row.
    // Two rows 1/Bank and 2/Kasse with row 1 selected give "1/Bank,2/Kasse markiert 1". Column 1
    // is not compared. The selection is part of the text because a list with the same rows but
    // another marked account is a different state.
    static QString zeilen(TStringGrid* g)
    {
        QStringList z;
        for (int r = 0; r < g->rowCount(); ++r)
            z << g->cells(0, r) + u'/' + g->cells(2, r);
        // The number is put into the literal before the two texts are joined, so a percent sign in
        // an account name is not taken for a placeholder.
        return z.join(u',') + QStringLiteral(" markiert %1").arg(g->selectedRow());
    }
    // The last part of the path only, so that the folder the templates were laid out in plays no
    // part in the comparison.
    static QString vorlage() { return Frame_Sys_Drucken_1->frxReport_Main.fileName().section(u'/', -1); }

    // Every marker and list of the VAT screen.
    static QStringList ustZustand()
    {
        // Taken through the global frame at each call, so the same function serves every edition
        // after its restart.
        TFrame_Buch_USt& u = *Frame_Buch_USt;
        // The dates go in as ISO text next to the choice lists: a refused click that moved the
        // period but left the lists alone, or the other way round, still shows up as a difference.
        QStringList s{UStBerichtArt, UStVonDatum.toString(Qt::ISODate), UStBisDatum.toString(Qt::ISODate),
                      liste(u.CB_Jahr), liste(u.CB_Quartal), liste(u.CB_Monat), liste(u.ComboBox_Jahr_Sondervorausz),
                      u.Edit_LetzteMeldung->text(), u.CB_UST_Bericht_Aufrufen->text(), zeilen(u.StringGrid_KontenAuswahl)};
        for (QAbstractButton* k : std::initializer_list<QAbstractButton*>{
                 u.RB_Jaehrlich, u.RB_Quartal, u.RB_Monat, u.CeckB_Berichtigte_Voranmeldung})
            s << an(k);
        // The button that calls the report is here as well as in the text list above, since its
        // caption and its being shown can go wrong independently.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 u.Rect_UST_Zeitraum, u.Rect_Voranmeldung, u.Rect_Sondervorausz, u.TextKontenAuswahlTopic,
                 u.CB_UST_Bericht_Aufrufen, u.CornerButton_Anlagenzugaenge, u.CornerButtonMarkiertesKto,
                 u.GroupBoxLetzteMeldung, u.CB_Quartal, u.CB_Monat})
            s << zeigt(w);
        // The print frame is a single global object, so its parent tells whether the report sits
        // in this screen. A refused click that moved it elsewhere would leave every other marker
        // untouched.
        s << (Frame_Sys_Drucken_1->parentWidget() == u.Rect_Print_Back ? QStringLiteral("Bericht hier") : QStringLiteral("Bericht anderswo"));
        return s;
    }

    // Every marker and list of the income statement screen.
    static QStringList euerZustand()
    {
        // The send button goes in by its enabled state, as "1" or "0": a refused click must
        // neither unlock nor lock sending.
        TFrame_Buch_EUER& e = *Frame_Buch_EUER;
        QStringList s{liste(e.CB_Verkauf_Betrieb), liste(e.CB_Verkauf_Grundstueck), e.CB_EUER_Bericht_Aufrufen->text(),
                      zeilen(e.StringGrid_KontenAuswahl), an(e.RadioButton_UST_REGEL), an(e.RadioButton_UST_KLEIN),
                      QString::number(e.CB_ANLAGE_EUER_Versenden->isEnabled())};
        for (QWidget* w : std::initializer_list<QWidget*>{e.Rect_UST_Zeitraum, e.Rect_EUER_Formular,
                                                          e.TextKontenAuswahlTopic, e.CornerButtonMarkiertesKto})
            s << zeigt(w);
        return s;
    }

    // The master data shown, then the notice that ELSTER is not sent from here.
    std::function<void()> elsterStammdaten(int art)
    {
        // Runs after this function has returned, hence art is captured by value. The expected
        // notice is not spelled out: the messages the click left are set aside, the list is
        // emptied, and the program's own function writes the notice again for comparison.
        return [this, art] {
            EXPECT_FALSE(Frame_Buch_Elster_Stammdaten->Rect_Elster_Stamm_Back->isHidden());
            // A copy taken before the clearing in the next line; without it both sides of the
            // comparison would be the same new messages.
            const QStringList meldungen = env->messages().messagesShown;
            env->messages().messagesShown.clear();
            ElsterNurWindowsMeldung(art);
            EXPECT_EQ(meldungen, env->messages().messagesShown);
            RechteckSignalSenden(nullptr, 0);
        };
    }
    // As a pointer to void the report can only be compared by identity: a report built anew counts
    // as a change even if it looks the same.
    static std::shared_ptr<const void> bericht() { return Frame_Sys_Drucken_1->frxPreview_Main->report(); }
    // Adds the template name to whichever screen state is passed in, so both screens check it
    // alike. The leading :: is needed because this member has the same name as the free function
    // and would otherwise hide it.
    void abgelehntKlicken(const std::vector<AbgelehnterKlick>& faelle, const std::function<QStringList()>& zustand)
    {
        ::abgelehntKlicken(*env, faelle, [&] { return zustand() << vorlage(); }, bericht);
    }
};

// Each row of the table holds a name, the way to the starting page, the click, and a check of what
// the click achieves once it works, or nullptr where no extra check is made. Starting pages are
// chosen so that the click has something to change.
TEST_F(SteuerAbgelehnt, EveryControlOfTheVatScreenThatReadsTheDataFileLeavesItsMarkersWithThePageShown)
{
    // Null until the loop sets it. The lambdas below hold it by reference, so they use the frame
    // of the edition running at the time; none of them may run before that assignment.
    TFrame_Buch_USt* u = nullptr;
    const auto formular = [] { Form_DataCon->CallSubroutine(1103); };
    // A period chosen away from the one shown first: a refused view must not set it back.
    const auto quartal = [&] {
        formular();
        // setChecked emits toggled but not clicked, unlike the mouse click that the cases
        // "monatlich" and "jährlich" perform.
        u->RB_Quartal->setChecked(true);
        // Index 2 is the third entry. The case "anderes Quartal" then picks entry 0, so its click
        // is a real change and not a choice of the entry already shown.
        u->CB_Quartal->setCurrentIndex(2);
    };
    // Start for the clicks that leave this journal or refresh it. The case "Sachkonten Journal"
    // itself starts from the quarter instead, as its page would already be shown here.
    const auto sachjournal = [&] {
        formular();
        alsNutzer::klicken(u->SB_USTSachJournal);
    };
    const auto finanzjournal = [&] {
        formular();
        alsNutzer::klicken(u->SB_UST_Finanzkonten);
    };
    const auto sondervorauszahlung = [&] {
        formular();
        u->SB_Sondervorausz->click();
        // Set after the page is opened, so that filling the page cannot replace it. Saving turns
        // the sign: "12,00" here is expected in the data file as "-12,00".
        u->Edit_LetzteMeldung->setText(QStringLiteral("12,00"));
        // The last report lies below the window's height: the user scrolls down to it.
        u->Rect_Sondervorausz->findChild<QScrollArea*>(QStringLiteral("Scroll_Sondervorausz"))
            ->ensureWidgetVisible(u->CB_LetztMeldungSchreiben);
    };
    // Keeps only the pointer, which is enough because the callers pass string literals. The report
    // kind is read when the check runs, not when the table is built.
    const auto art = [](const char* erwartet) {
        return [erwartet] { EXPECT_EQ(UStBerichtArt, QString::fromLatin1(erwartet)); };
    };
    // A function, not a fixed table, because the loop below moves rows out of it and needs a full
    // set for each edition.
    const auto faelle = [&] {
        return std::vector<AbgelehnterKlick>{
            {"Umsatzsteuervoranmeldung", sachjournal, [&] { alsNutzer::klicken(u->SB_Voranmeld_Formular); },
             [&] { EXPECT_FALSE(u->Rect_Voranmeldung->isHidden()); }},
            {"Kennzahlenjournal", quartal, [&] { alsNutzer::klicken(u->SB_USTKennJournal); }, art("USTKennJournal")},
            {"Steuerbereiche", quartal, [&] { alsNutzer::klicken(u->SB_USTSteuerbreich); }, art("USTSteuerbereiche")},
            {"Sachkonten Salden", quartal, [&] { alsNutzer::klicken(u->SB_USTSachSalden); }, art("USTSachSalden")},
            {"Sachkonten Journal", quartal, [&] { alsNutzer::klicken(u->SB_USTSachJournal); }, art("USTSachJournal")},
            {"Finanzkonten Journal", sachjournal, [&] { alsNutzer::klicken(u->SB_UST_Finanzkonten); }, art("USTFinanzJournal")},
            {"Bericht aktualisieren", sachjournal, [&] { alsNutzer::klicken(u->CB_UST_Bericht_Aufrufen); }, nullptr},
            {"Journal zum markierten Konto", finanzjournal, [&] { alsNutzer::klicken(u->CornerButtonMarkiertesKto); }, nullptr},
            {"Anlagenzugänge", finanzjournal, [&] { alsNutzer::klicken(u->CornerButton_Anlagenzugaenge); }, nullptr},
            {"Sondervorauszahlung", quartal, [&] { alsNutzer::klicken(u->SB_Sondervorausz); },
             [&] { EXPECT_FALSE(u->Rect_Sondervorausz->isHidden()); }},
            {"Voranmeldung aktualisieren", quartal, [&] { alsNutzer::klicken(u->CB_UST_Voranmeld_Aktualisieren); }, nullptr},
            {"Sondervorauszahlung aktualisieren", sondervorauszahlung,
             [&] { alsNutzer::klicken(u->CB_SondervorauszAktualisieren); }, nullptr},
            {"monatlich", quartal, [&] { alsNutzer::klicken(u->RB_Monat); }, nullptr},
            {"jährlich", quartal, [&] { alsNutzer::klicken(u->RB_Jaehrlich); }, nullptr},
            {"anderes Quartal", quartal, [&] { alsNutzer::eintragWaehlen(u->CB_Quartal, 0); }, nullptr},
            {"Elster-Stammdaten", quartal, [&] { alsNutzer::klicken(u->SB_Elser_Stamm); }, elsterStammdaten(1), false, true},
            {"Letzte Meldung speichern", sondervorauszahlung, [&] { alsNutzer::klicken(u->CB_LetztMeldungSchreiben); },
             [] {
                 EXPECT_EQ(Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID,
                                                                        QStringLiteral("UST_VZ_Betrag")),
                           QStringLiteral("-12,00"));
             }},
        };
    };
    for (const Ausgabe& a : kAusgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        // Must follow the restart and precede the clicks.
        u = Frame_Buch_USt.get();
        std::vector<AbgelehnterKlick> sichtbar;
        // Without tax areas (AnzahlVerBereiche is 0) the row "Steuerbereiche" is dropped, leaving
        // 16 of the 17 rows. The name is made a std::string so that the text is compared and not
        // the address.
        for (AbgelehnterKlick& f : faelle())
            if (std::string(f.name) != "Steuerbereiche" || AnzahlVerBereiche != 0)
                sichtbar.push_back(std::move(f));
        abgelehntKlicken(sichtbar, ustZustand);
    }
}

TEST_F(SteuerAbgelehnt, EveryControlOfTheIncomeStatementThatReadsTheDataFileLeavesItsMarkersWithThePageShown)
{
    TFrame_Buch_EUER* e = nullptr;
    const auto salden = [] { Form_DataCon->CallSubroutine(1104); };
    // Start for most rows, as it differs from the balances first opened. The row "EÜR Journal"
    // starts from the balances, because from here its click would lead to the page already shown.
    const auto journal = [&] {
        salden();
        e->SB_EUER_Journal->click();
    };
    const auto formular = [&] {
        salden();
        e->SB_Form_EUER->click();
    };
    // The key is read as UTF-8 because it contains an Ü, which is two bytes there: read as
    // Latin-1, "EÜR" would become four characters and name another key. The values are plain
    // ASCII.
    const auto einstellung = [](const char* schluessel, const char* wert) {
        return [schluessel, wert] {
            EXPECT_EQ(Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromUtf8(schluessel)),
                      QString::fromLatin1(wert));
        };
    };
    // The settings on the form are checked in the data file, not on the screen: choosing entry 0
    // of a sale list must be stored as "0", the small-business button as "KLEIN".
    const auto faelle = [&] {
        return std::vector<AbgelehnterKlick>{
            {"EÜR Salden", journal, [&] { alsNutzer::klicken(e->SB_EUER_Salden); }, nullptr},
            {"EÜR Journal", salden, [&] { alsNutzer::klicken(e->SB_EUER_Journal); },
             [&] { EXPECT_FALSE(e->CornerButtonMarkiertesKto->isHidden()); }},
            {"Anlage EÜR", journal, [&] { alsNutzer::klicken(e->SB_Form_EUER); },
             [&] { EXPECT_FALSE(e->Rect_EUER_Formular->isHidden()); }},
            {"Anlage AVEÜR", journal, [&] { alsNutzer::klicken(e->SB_Det_AVEUER); }, nullptr},
            {"Alle Positionen", journal, [&] { alsNutzer::klicken(e->CB_EUER_Bericht_Aufrufen); }, nullptr},
            {"Markierte Position", journal, [&] { alsNutzer::klicken(e->CornerButtonMarkiertesKto); }, nullptr},
            {"Anlage EÜR aktualisieren", formular, [&] { alsNutzer::klicken(e->CB_ANLAGE_EUER_1); }, nullptr},
            {"Anlage AVEÜR aktualisieren", formular, [&] { alsNutzer::klicken(e->CB_ANLAGE_AVEUER_1); }, nullptr},
            {"Kleinunternehmer", formular, [&] { alsNutzer::klicken(e->RadioButton_UST_KLEIN); },
             einstellung("EL_EÜR_UST_REGEL_KLEIN", "KLEIN")},
            {"Elster-Stammdaten", journal, [&] { alsNutzer::klicken(e->SB_Elser_Stamm); }, elsterStammdaten(3), false, true},
            {"Betrieb veräußert", formular, [&] { alsNutzer::eintragWaehlen(e->CB_Verkauf_Betrieb, 0); },
             einstellung("EL_EÜR_BETRIEB_VERKAUF", "0")},
            {"Grundstück entnommen", formular, [&] { alsNutzer::eintragWaehlen(e->CB_Verkauf_Grundstueck, 0); },
             einstellung("EL_EÜR_GRINDSTUECK_VERKAUF", "0")},
        };
    };
    for (const Ausgabe& a : kAusgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        e = Frame_Buch_EUER.get();
        // No row depends on the edition here, so all twelve are clicked in each.
        abgelehntKlicken(faelle(), euerZustand);
    }
}

// The ELSTER master data saved, interrupted by another program that takes
// the data file before the click's first statement, its second, and so on:
// each time the one message, the panel with what was typed and the stored
// master data as they were (none of them saved, not a part); once the click
// runs whole, they are saved.
TEST_F(SteuerAbgelehnt, TheElsterMasterDataAreSavedWholeOrNotAtAll)
{
    // Reads the table itself, not the fields of the panel, so a part that was written shows up
    // even when the screen looks untouched.
    const auto stammdaten = [this] {
        QStringList z;
        Dataset q(db());
        // The fixed order matters: without it the database may return equal rows in another order,
        // and the comparison would fail though nothing was saved.
        q.setSql(QStringLiteral("select referenz, inhalt from sonstige_angaben where vereinsstamm_id = ? and "
                                "referenz like 'EL_%' order by referenz"));
        q.setParams({AktVereinsstammID});
        for (q.open(); !q.eof(); q.next())
            z << q.field(0).toString() + u'=' + q.field(1).toString();
        return z;
    };
    for (const Ausgabe& a : kAusgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        TFrame_Buch_EUER* e = Frame_Buch_EUER.get();
        TFrame_Buch_Elster_Stammdaten* st = Frame_Buch_Elster_Stammdaten;
        Form_DataCon->CallSubroutine(1104);
        alsNutzer::klicken(e->SB_EUER_Journal);
        alsNutzer::klicken(e->SB_Elser_Stamm);
        // Stops the test here, since typing into a panel that is not open would make all later
        // comparisons meaningless.
        ASSERT_FALSE(st->Rect_Elster_Stamm_Back->isHidden());
        alsNutzer::tippen(st->ED_EL_NoSteuNum, QStringLiteral("12/345/67890"));
        alsNutzer::tippen(st->ED_EL_U_Nachname, QStringLiteral("Meier"));
        alsNutzer::tippen(st->ED_EL_U_Plz, QStringLiteral("12345"));
        // Messages from opening the pages must not be counted with those of the save click.
        env->messages().clear();
        // Covers the screen behind the panel, the panel itself and the three typed fields, so a
        // refusal that closes the panel or reloads the stored values over the typing is noticed.
        const auto stand = [&] {
            QStringList z = euerZustand();
            z << zeigt(st->Rect_Elster_Stamm_Back) << st->ED_EL_NoSteuNum->text() << st->ED_EL_U_Nachname->text()
              << st->ED_EL_U_Plz->text();
            return z;
        };
        // Two witnesses are compared around each refused attempt: daten catches a partly written
        // record, zustand catches lost input. The checks below look at the final attempt, the one
        // that ran to its end.
        beiJederAnweisungAbgelehnt(*env, [&] { alsNutzer::klicken(st->CB_Aenderung_speichern); },
                                   {.daten = stammdaten, .zustand = stand});
        EXPECT_EQ(env->messages().messagesShown, QStringList{});
        EXPECT_TRUE(st->Rect_Elster_Stamm_Back->isHidden());
        // Read anew after the panel has closed. The three fields typed above stand for the whole:
        // each must have arrived under its own key.
        const QStringList danach = stammdaten();
        EXPECT_TRUE(danach.contains(QStringLiteral("EL_NoSteuNum=12/345/67890")));
        EXPECT_TRUE(danach.contains(QStringLiteral("EL_U_Nachname=Meier")));
        EXPECT_TRUE(danach.contains(QStringLiteral("EL_U_Plz=12345")));
    }
}

} // namespace
