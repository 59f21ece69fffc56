// The clicks of the chart screens that write (an account saved, changed,
// deleted, marked as the club's own, a financial account opened, its opening
// corrected, the panels that bring the chart's markers up to date), with
// another program taking the data file before each of their statements in
// turn: each refused click gives the one message and leaves the accounts,
// the bookings and the window as they were; the click that runs whole
// counts once.

#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "KtoplanFixture.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <functional>
#include <vector>

namespace {

// Each entry pairs a click with a preparation and a check, and the fixture supplies the two
// snapshots that a refused click has to leave equal: the rows of three tables, and the window
// together with the values behind it.
class KontenplanAbgelehnt : public KtoplanTest {
protected:
    void SetUp() override
    {
        KtoplanTest::SetUp();
        buchungsbildschirm();
        // 605 is in use: a new name keeps the old one in the history, and
        // the contra-account picker marks it as the club's own.
        buchungSchreiben(10, 7, QStringLiteral("2024-03-01"), -100, 605);
        // The marker starts at 2 so that the value 1 expected after the contra-account search can
        // only stem from a write made by the test's clicks. The update goes straight to the table,
        // past the screen, so the booking grid is filled again afterwards.
        env->db().exec(QStringLiteral("update ktoplan set eigener_plan = 2 where id = ?"),
                       {Form_DataCon->GetKtoPlanID(605)});
        b->BuchungsGridfuellen();
        // The chart report's template where the installation lays it.
        QDir().mkpath(Datenpfad + QStringLiteral("Reports"));
        // QFile::copy refuses to overwrite, so a template left by an earlier run has to go first.
        // A missing file makes the removal fail, which does no harm.
        QFile::remove(Datenpfad + QStringLiteral("Reports/V_Kontenplan.fr3"));
        // A fatal failure in SetUp keeps the test body from running, so the printing entry never
        // starts without its template.
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/testreports/V_Kontenplan.fr3"),
                                Datenpfad + QStringLiteral("Reports/V_Kontenplan.fr3")));
        // Comes last so that messages raised by the preparation above are not taken for those of
        // the first click.
        meldungenLeeren();
    }

    // Every row of the tables the chart screens write.
    QStringList daten()
    {
        // The history and the bookings belong to the comparison because a rename writes to more
        // than the account's own row; a history row left behind by a refused click shows up here.
        return tabelle(QStringLiteral("ktoplan")) + tabelle(QStringLiteral("ktoplan_historie"))
            + tabelle(QStringLiteral("buchungen"));
    }

    // What the chart screens work on besides what the window shows.
    static QStringList arbeitsstand()
    {
        // The caption of the save button counts as state because the same button saves both a new
        // account and a changed one in the entries below.
        return {KontenplanAufrufer, EroeffnungAufrufer, QString::number(AktFinanzkontoID),
                k()->AlteKontenbezeichnung, k()->CB_Aenderung_speichern->text()};
    }

    // Reads the database at the moment of the call and gives text, so expected values are written
    // as strings: a stored amount of 250 compares as "250.0", and NULL becomes an empty string.
    QString lebend(const QString& sql, const QVariantList& params = {})
    {
        return wert(sql, params).toString();
    }

    using Fall = AbgelehnterKlick;
    // Both snapshots are handed over as functions, not as values, so that they can be taken afresh
    // around each attempt.
    void pruefen(const std::vector<Fall>& faelle)
    {
        schreibklicksPruefen(faelle,
                             {.daten = [this] { return daten(); },
                              .zustand = [] { return fenster() + arbeitsstand(); },
                              .hoechstens = 200},
                             false);
    }
};

// The entries share one database and one window and build on each other, so their order matters:
// account 110 must be opened before it can be booked on, and the active account is put back before
// its opening is corrected.
TEST_F(KontenplanAbgelehnt, AClickThatWritesAndIsInterruptedLeavesTheChartAndTheScreenAsTheyWere)
{
    TFrame_Buch_Ktoplan* kp = k();
    const qint64 periode = AktVereinsstammID;
    // Common starting point of the entries. Several of them end with an overlay panel still open,
    // so each preparation begins here, directly or through anpassen.
    const auto grund = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1101);
    };
    const auto anpassen = [&] {
        grund();
        b->SB_Konten_Anpassen->click();
    };
    // A failed ASSERT leaves only this lambda, not the preparation that called it; the entry then
    // goes on without the row selected, and the test is already marked as failed.
    const auto markieren = [&](qint64 nummer) {
        const int r = zeile(kp->StringGrid_KontenVerwalten, nummer);
        ASSERT_GE(r, 0) << nummer;
        kp->StringGrid_KontenVerwalten->selectRow(r);
    };
    const auto inListe = [&](TStringGrid* g, qint64 nummer) { return zeile(g, nummer) >= 0; };
    // Read before any click because the entry that toggles this marker has no fixed result: what
    // it expects depends on the value found here.
    const QString eigenVorher = lebend(QStringLiteral("select eigener_plan from ktoplan where id = ?"),
                                       {Form_DataCon->GetKtoPlanID(210)});
    // The id is kept from the start because the correction at the end turns this row from 2 to 1
    // in geloescht; the same query would then find the replacing row instead.
    const qint64 eroeffnung =
        wert(QStringLiteral("select id from buchungen where finkto_ktoplan_id = ? and geloescht = 2"), {AktFinanzkontoID})
            .toLongLong();

    // The print dialog that the report opens, cancelled.
    int gedruckt = 0;
    // The counter is never reset between attempts, so the later expectation of exactly 1 also
    // fails if a refused click had got as far as the dialog.
    Frame_Sys_Drucken_1->printDialog = [&](QPrinter&, int) {
        ++gedruckt;
        return false;
    };

    // Each entry gives its name, the preparation, the one click under test and what must hold once
    // that click has run whole.
    pruefen({
        {"Konten anpassen", grund, [&] { alsNutzer::klicken(b->SB_Konten_Anpassen); },
         [&] { EXPECT_EQ(overlayPanel(), kp->Rect_KontoAnpassen); }},
        {"Gegenkonto suchen",
         [&] {
             grund();
             b->SB_Buch_ManClick(nullptr);
         },
         [&] { alsNutzer::klicken(b->BT_Such_GegenKto); },
         [&] {
             // The account in use has become the club's own.
             EXPECT_EQ(overlayPanel(), kp->Rect_GegenKontoAuswahl);
             EXPECT_EQ(lebend(QStringLiteral("select eigener_plan from ktoplan where id = ?"),
                              {Form_DataCon->GetKtoPlanID(605)}),
                       QStringLiteral("1"));
         }},
        {"Neues Konto speichern",
         [&] {
             anpassen();
             kp->CornerButtonKtoNeuesKonto->click();
             alsNutzer::tippen(kp->Edit_Neue_ktonummer, QStringLiteral("606"));
             kp->CornerButton_Neu_Ok->click();
             alsNutzer::tippen(kp->Edit_Kontenbezeichnung, QStringLiteral("Fahrtkosten Jugend"));
         },
         [&] { alsNutzer::klicken(kp->CB_Aenderung_speichern); },
         [&] {
             // group_concat exposes duplicates: an account saved twice would read "Fahrtkosten
             // Jugend,Fahrtkosten Jugend", and a missing one would give an empty string.
             EXPECT_EQ(lebend(QStringLiteral("select group_concat(ktobezeichnung) from ktoplan where "
                                             "vereinsstamm_id = ? and ktonummer = 606"),
                              {periode}),
                       QStringLiteral("Fahrtkosten Jugend"));
             EXPECT_TRUE(inListe(kp->StringGrid_KontenVerwalten, 606));
         }},
        {"Änderung speichern",
         [&] {
             anpassen();
             // Account 605 carries the booking made in SetUp, which is what makes the rename leave
             // a history row.
             markieren(605);
             kp->CornerButtonKontoAendern->click();
             alsNutzer::ersetzen(kp->Edit_Kontenbezeichnung, QStringLiteral("Reisekosten Vorstand"));
         },
         [&] { alsNutzer::klicken(kp->CB_Aenderung_speichern); },
         [&] {
             EXPECT_EQ(lebend(QStringLiteral("select ktobezeichnung from ktoplan where id = ?"),
                              {Form_DataCon->GetKtoPlanID(605)}),
                       QStringLiteral("Reisekosten Vorstand"));
             // Exactly one row: the refused attempts before the successful one must not have added
             // any of their own.
             EXPECT_EQ(lebend(QStringLiteral("select count(*) from ktoplan_historie where ktonummer = 605")),
                       QStringLiteral("1"));
             const int r = zeile(kp->StringGrid_KontenVerwalten, 605);
             ASSERT_GE(r, 0);
             EXPECT_EQ(kp->StringGrid_KontenVerwalten->cells(1, r), QStringLiteral("Reisekosten Vorstand"));
         }},
        {"Eigener Kontenplan umschalten",
         [&] {
             anpassen();
             markieren(210);
         },
         [&] { alsNutzer::klicken(kp->CornerButtonKontoAendern); },
         [&] {
             EXPECT_NE(lebend(QStringLiteral("select eigener_plan from ktoplan where id = ?"),
                              {Form_DataCon->GetKtoPlanID(210)}),
                       eigenVorher);
             const int r = zeile(kp->StringGrid_KontenVerwalten, 210);
             ASSERT_GE(r, 0);
             // Column 3 shows the new side of the toggle: a marker that began as 1 must now be
             // blank, any other start must now show E.
             EXPECT_EQ(kp->StringGrid_KontenVerwalten->cells(3, r),
                       eigenVorher == QStringLiteral("1") ? QString() : QStringLiteral("E"));
         },
         true},
        {"Konto löschen",
         [&] {
             anpassen();
             markieren(111);
         },
         [&] { alsNutzer::klicken(kp->CornerButtonKontoloeschen); },
         [&] {
             // An invalid value means that no row was found for the number.
             EXPECT_FALSE(konto(111, QStringLiteral("id")).isValid());
             EXPECT_FALSE(inListe(kp->StringGrid_KontenVerwalten, 111));
         },
         true},
        {"Kontenplan drucken", anpassen, [&] { alsNutzer::klicken(kp->CB_Kto_Gesamt_PDF); },
         [&] {
             // Printed once, with the names of the classes brought up to date
             // in the same click.
             EXPECT_EQ(gedruckt, 1);
             QStringList zeilen;
             for (const QStringList& r : ReportExport::tableRows(*Frame_Sys_Drucken_1->frxPreview_Main->report()))
                 zeilen << r.join(u'|');
             EXPECT_TRUE(zeilen.join(u'\n').contains(QStringLiteral("Gesamter Kontenplan")));
             // Printing is among the writing clicks because it fills in the class names first; a
             // count of 0 says that no account of this period with a class is left without one.
             EXPECT_EQ(lebend(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ? and "
                                             "tmp_klassen_bez1 is null and kontenklassen_id is not null"),
                              {periode}),
                       QStringLiteral("0"));
         }},
        {"Finanzkonto wechseln", grund, [&] { alsNutzer::klicken(b->SB_Finkto_Wechsel); },
         [&] { EXPECT_EQ(overlayPanel(), kp->Rect_FinktoAUswahl); }},
        {"Finanzkonto eröffnen",
         [&] {
             grund();
             b->SB_Finkto_Wechsel->click();
             // The row is looked up by account number, so the entry does not depend on the order
             // of the list.
             const int r = zeile(kp->StringGridFinanzktos2, 110);
             ASSERT_GE(r, 0);
             kp->StringGridFinanzktos2->selectRow(r);
             kp->CB_Finkto_Eroeffnen->click();
             alsNutzer::ersetzen(kp->Edit_EroeffBetrag, QStringLiteral("250,00"));
         },
         [&] { alsNutzer::klicken(kp->CB_Eroeffnen_durchfuehren); },
         [&] {
             // The amount typed as "250,00" is stored as a number and reads back as "250.0"; an
             // opening booked twice would read "250.0,250.0".
             EXPECT_EQ(lebend(QStringLiteral("select group_concat(betrag_eingabe) from buchungen where "
                                             "finkto_ktoplan_id = ? and art = 'Finanzkonteneröffnung' and geloescht = 2"),
                              {Form_DataCon->GetKtoPlanID(110)}),
                       QStringLiteral("250.0"));
             EXPECT_EQ(overlayPanel(), kp->Rect_FinktoAUswahl);
             const int r = zeile(kp->StringGridFinanzktos2, 110);
             ASSERT_GE(r, 0);
             EXPECT_EQ(kp->StringGridFinanzktos2->cells(2, r), QStringLiteral("eröffnet"));
         }},
        {"Finanzkonto bebuchen",
         [&] {
             // Relies on the entry before it, which opened account 110 with 250,00; that opening
             // is the only amount expected below.
             grund();
             b->SB_Finkto_Wechsel->click();
             const int r = zeile(kp->StringGridFinanzktos2, 110);
             ASSERT_GE(r, 0);
             kp->StringGridFinanzktos2->selectRow(r);
         },
         [&] { alsNutzer::klicken(kp->CB_Finkto_Bebuchen); },
         [&] {
             EXPECT_EQ(overlayPanel(), nullptr);
             EXPECT_EQ(AktFinanzkontoID, Form_DataCon->GetKtoPlanID(110));
             EXPECT_EQ(lebend(QStringLiteral("select group_concat(betrag_gesamt_linie) from buchungen where "
                                             "finkto_ktoplan_id = ? and geloescht = 2"),
                              {AktFinanzkontoID}),
                       QStringLiteral("250.0"));
             // The click has made 110 the active account. The correction that follows belongs to
             // the opening booking noted at the start, and its check queries by the active
             // account, so with 110 left in place it would read 250.0 instead of 500.0.
             AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
         }},
        {"Eröffnung korrigieren",
         [&] {
             grund();
             buchungAuswaehlen(eroeffnung);
             b->SB_Buch_aender->click();
             alsNutzer::ersetzen(kp->Edit_korr_eroeff_Saldo, QStringLiteral("500,00"));
         },
         [&] { alsNutzer::klicken(kp->CB_Eroeffkorreg); },
         [&] {
             // The correction adds a booking instead of overwriting the amount: the new row alone
             // carries geloescht = 2 with 500.0, while the old one stays in the table with 1.
             EXPECT_EQ(lebend(QStringLiteral("select group_concat(betrag_eingabe) from buchungen where "
                                             "finkto_ktoplan_id = ? and art = 'Finanzkonteneröffnung' and geloescht = 2"),
                              {AktFinanzkontoID}),
                       QStringLiteral("500.0"));
             EXPECT_EQ(lebend(QStringLiteral("select geloescht from buchungen where id = ?"), {eroeffnung}),
                       QStringLiteral("1"));
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
    });
}

} // namespace
