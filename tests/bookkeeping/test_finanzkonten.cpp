// The financial-account chooser, the opening booking with its checks and
// return paths, the correction of an opening booking, the chart report and
// the help switch of the chart screen.

#include "KtoplanFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <functional>

namespace {

// Drives the financial-account panels by calling their click, enter and exit handlers directly,
// then checks the recorded dialogs, the panel on top and the rows in the bookings table. Each test
// first builds a period with its chart, since accounts are looked up by number in it. The chooser
// helper feeds the opening helper, while the correction helper fills its own panel. Rights,
// current account and Enter mode are globals that tests set before the handler that reads them. A
// refusal must leave the table as it was, so most checks pair a message with a row count or a
// table comparison.
class FinanzkontenTest : public KtoplanTest {
protected:
    // Prepares the chooser again on every call, so the grid shows what the database holds now,
    // then selects the row by account number. The handlers called afterwards work on that selected
    // row.
    void waehlen(qint64 nummer)
    {
        k()->BildschirmFinKtoBereiten();
        RechteckSignalSenden(k()->Rect_FinktoAUswahl, 1.0);
        // A number that is not listed gives -1, so the range check must come before the row is
        // selected. A failed ASSERT leaves only this helper; the calling test runs on.
        const int r = zeile(k()->StringGridFinanzktos2, nummer);
        ASSERT_GE(r, 0) << nummer;
        k()->StringGridFinanzktos2->selectRow(r);
    }
    // The opening panel of the account, opened from the chooser.
    void eroeffnen(qint64 nummer)
    {
        waehlen(nummer);
        // This handler refuses an account that is already opened, so a caller needs an unopened
        // one; otherwise the check below fails because the chooser stays on top.
        k()->CB_Finkto_EroeffnenClick(nullptr);
        ASSERT_EQ(overlayPanel(), k()->Rect_FinKtoEroeff);
    }
    // Counts by booking type and account without looking at geloescht, so an opening row that was
    // marked deleted by a correction would be counted too.
    int eroeffnungen(qint64 nummer)
    {
        return wert(QStringLiteral("select count(*) from buchungen where art = 'Finanzkonteneröffnung' and "
                                   "finkto_ktoplan_id = ?"),
                    {Form_DataCon->GetKtoPlanID(nummer)})
            .toInt();
    }
    // The correction panel for the opening booking, as a change of the
    // booking opens it.
    void korrigieren(qint64 id, qint64 konto)
    {
        // The OK handler finds the booking to replace through this id, so it has to be set before
        // the handler runs. The fields then hold a complete valid entry, and a test overwrites
        // just the one it is about.
        k()->KorrekturBuchungsID = id;
        k()->Text_korr_eroeff_Ktonum->setText(QString::number(konto));
        k()->Edit_korr_eroeff_Saldo->setText(QStringLiteral("+100,00"));
        k()->Edit_korr_eroeff_Datum->setText(QStringLiteral("01.01.2024"));
        // The document number of an opening is the account number followed by 0001, so account 100
        // gives 1000001.
        k()->Edit_korr_eroeff_Beleg->setText(QString::number(konto) + QStringLiteral("0001"));
        RechteckSignalSenden(k()->Rect_Eroeffn_korrigieren, 0.5);
    }
    // The \r\r leaves an empty line between the two sentences. The opening and the correction both
    // report this same text to a reader.
    const QString kRechte = QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.\r\rSie können diese "
                                           "Funktion nicht aufrufen, da Sie sich mit Leserechten angemeldet haben.");
};

// ---- chooser -------------------------------------------------------------------

TEST_F(FinanzkontenTest, TheChooserListsChangeableLiveFinancialAccountsWithTheirStatus)
{
    periodeMitPlan();
    finanzkontoOeffnen(100);
    // An account whose only booking is deleted counts as opened.
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(101);
    // Written to the account put into AktFinanzkontoID just before, so that assignment has to come
    // first. It gives account 101 a booking without an opening row.
    buchungSchreiben(5, 1, QStringLiteral("2024-02-01"), 10, 605, 1);
    // A gesperrt value of 1 blocks an account, 2 is the live state. The row stays in ktoplan, so
    // its absence from the grid comes from the chooser's own selection.
    env->db().exec(QStringLiteral("update ktoplan set gesperrt = 1 where id = ?"), {Form_DataCon->GetKtoPlanID(102)});
    k()->BildschirmFinKtoBereiten();
    const TStringGrid* g = k()->StringGridFinanzktos2;
    // Looks the row up by number on each call, so the checks don't depend on the sort order of the
    // grid.
    const auto status = [&](qint64 n) { return g->cells(2, zeile(g, n)); };
    EXPECT_EQ(status(100), QStringLiteral("eröffnet"));
    EXPECT_EQ(status(101), QStringLiteral("eröffnet"));
    EXPECT_EQ(status(103), QStringLiteral("nicht eröffnet"));
    EXPECT_EQ(g->cells(1, zeile(g, 110)), QStringLiteral("Bankkonto 1"));
    EXPECT_EQ(zeile(g, 102), -1) << "blocked";
    EXPECT_EQ(zeile(g, 199), -1) << "built-in function";
    EXPECT_EQ(zeile(g, 605), -1) << "no financial account";
    // Preparing the chooser leaves the first account selected, so its buttons have a row to work
    // on from the start.
    EXPECT_EQ(g->selectedRow(), 0);

    // The status shown in the grid and the refusal must agree: account 101 is listed as opened and
    // is therefore not offered for a second opening.
    waehlen(101);
    k()->CB_Finkto_EroeffnenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das ausgewählte Konto ist bereits eröffnet.")});
}

// Follows the double click on a chooser row through to the booking screen. The account was opened
// with 250, so that is the balance the screen has to start with.
TEST_F(FinanzkontenTest, BookingOnAnOpenedAccountOpensTheBookingScreenOnIt)
{
    periodeMitPlan();
    finanzkontoOeffnen(110, 250);
    // Cleared so that the check on AktFinanzkontoID below proves that the double click set it, and
    // not the set-up.
    AktFinanzkontoID = 0;
    waehlen(110);
    k()->StringGridFinanzktos2CellDblClick(0, k()->StringGridFinanzktos2->selectedRow());
    EXPECT_EQ(AktFinanzkontoID, Form_DataCon->GetKtoPlanID(110));
    EXPECT_EQ(FinKontoSaldo, Money::fromUnits(250));
    // Both overlay and side menu must be gone; otherwise the booking frame would be visible but
    // still covered.
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_TRUE(sichtbareFrames().contains(QStringLiteral("Frame_Buch_Master")));
    EXPECT_EQ(SeitenmenueAktiv, 0);
}

// The same button gives three results on an unopened account: a plain message to a reader, the
// chooser again after No, and the opening panel after Yes. None of them writes a row.
TEST_F(FinanzkontenTest, AnAccountNotYetOpenedIsOfferedForOpeningOrRefusedToReaders)
{
    periodeMitPlan();
    waehlen(111);
    // 1 stands for read access and 2 for write access. A reader gets no question, because the
    // answer Yes could not be carried out.
    NurLesen = 1;
    k()->CB_Finkto_BebuchenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das ausgewählte Konto ist nicht eröffnet und kann daher nicht "
                                                      "aufgerufen werden.")});
    NurLesen = 2;
    meldungenLeeren();
    // Answers are queued before the click, because the handler asks and goes on within the same
    // call.
    env->messages().answers.push_back(QMessageBox::No);
    k()->CB_Finkto_BebuchenClick(nullptr);
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].text, QStringLiteral("Das ausgewählte Finanzkonto ist noch nicht "
                                                                "eröffnet.\r\rMöchten Sie das Konto jetzt eröffnen?"));
    // No is the default button, so pressing Enter on the question opens nothing.
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(overlayPanel(), k()->Rect_FinktoAUswahl);

    env->messages().answers.push_back(QMessageBox::Yes);
    k()->CB_Finkto_BebuchenClick(nullptr);
    EXPECT_EQ(overlayPanel(), k()->Rect_FinKtoEroeff);
    // Remembers which screen started the opening. The OK handler uses it to decide where to go
    // back to, here the chooser and in another case the contra-account picker.
    EXPECT_EQ(EroeffnungAufrufer, QStringLiteral("Finkto_Auswahl"));
    EXPECT_EQ(k()->TextKontoNr->text(), QStringLiteral("111"));
    EXPECT_EQ(k()->TextKontoBezeichnung->text(), QStringLiteral("Bankkonto 2"));
    // The panel starts with usable values: amount 0, the first day of the period, and a document
    // number built from the account, 111 and 0001 giving 1110001. The number field is locked, so a
    // user takes it as proposed.
    EXPECT_EQ(k()->Edit_EroeffBetrag->text(), QStringLiteral("0"));
    EXPECT_EQ(k()->EditDatum->text(), QStringLiteral("01.01.2024"));
    EXPECT_EQ(k()->EditBelegnummer->text(), QStringLiteral("1110001"));
    EXPECT_FALSE(k()->EditBelegnummer->isEnabled());
    // Showing the panel is not yet an opening; the row is written by its OK handler alone.
    EXPECT_EQ(eroeffnungen(111), 0);
}

// Cancel has two ways out, depending on what was active before the chooser. From the side menu it
// shows the menu again, from the booking screen it just removes the overlay.
TEST_F(FinanzkontenTest, CancellingTheChooserReturnsToTheSideMenuOrUncoversTheBookingScreen)
{
    periodeMitPlan();
    Form_DataCon->CallSubroutine(1901);
    ASSERT_EQ(SeitenmenueAktiv, 1);
    waehlen(100);
    k()->CB_Finkto_AbbrechenClick(nullptr);
    EXPECT_TRUE(sichtbareFrames().contains(QStringLiteral("Frame_Menu")));
    finanzkontoOeffnen(100);
    // The switch to the booking screen comes before the chooser is opened again, since cancelling
    // returns to whatever lies underneath.
    Form_DataCon->CallSubroutine(1101);
    waehlen(100);
    k()->CB_Finkto_AbbrechenClick(nullptr);
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_TRUE(sichtbareFrames().contains(QStringLiteral("Frame_Buch_Master")));
}

// ---- opening -------------------------------------------------------------------

TEST_F(FinanzkontenTest, TheOpeningChecksDateDocumentNumberAndAmountInOrder)
{
    periodeMitPlan();
    const QString kDatum = QStringLiteral("Das eingegebene Datum ist nicht korrekt, bitte korrigieren Sie Ihre Eingabe.");
    const QString kPeriode = QStringLiteral("Das eingegebene Datum liegt außerhalb der aktuellen Buchungsperiode, "
                                            "bitte korrigieren Sie Ihre Eingabe.");
    // Each case has the first faulty entry at the field named by leeresFeld. The case 01.01.2025
    // has three bad fields but expects only the period message, which shows that the checks stop
    // at the first failure. 99999999999999999999 has 20 digits and is beyond a signed 64-bit
    // number, and "-" is a sign without a number.
    const struct {
        const char* datum;
        const char* beleg;
        const char* betrag;
        QString meldung;
        int leeresFeld; // 0 date, 1 document number, 2 amount, -1 none
    } faelle[] = {
        {"", "1030001", "5", kDatum, 0},
        {"32.01.2024", "1030001", "5", kDatum, 0},
        {"31.12.2023", "1030001", "5", kPeriode, 0},
        {"01.01.2025", "", "", kPeriode, 0},
        {"15.03.2024", "", "5", QStringLiteral("Bitte geben Sie eine gültige Belegnummer ein."), 1},
        {"15.03.2024", "99999999999999999999", "5", QStringLiteral("Bitte geben Sie eine gültige Belegnummer ein."), 1},
        {"15.03.2024", "1030001", "1,2,3", QStringLiteral("Bitte geben Sie einen gültigen Eröffnungsbetrag ein."), 2},
        {"15.03.2024", "1030001", "-", QStringLiteral("Bitte geben Sie einen gültigen Eröffnungsbetrag ein."), 2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.datum) + "/" + f.beleg + "/" + f.betrag);
        // Reopened for each case, because the case before emptied one of the fields and the panel
        // puts its proposals back.
        eroeffnen(103);
        // The order of this array is the order of the checks and also the meaning of leeresFeld,
        // so all three have to change together.
        TEdit* felder[] = {k()->EditDatum, k()->EditBelegnummer, k()->Edit_EroeffBetrag};
        felder[0]->setText(QString::fromLatin1(f.datum));
        // The number field is disabled for typing, but setText still reaches it, which is how the
        // bad numbers get in.
        felder[1]->setText(QString::fromLatin1(f.beleg));
        felder[2]->setText(QString::fromLatin1(f.betrag));
        meldungenLeeren();
        k()->CB_Eroeffnen_durchfuehrenClick(nullptr);
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        // The handler empties the field it complains about and leaves the panel open, so the user
        // can type the value again at once.
        EXPECT_TRUE(felder[f.leeresFeld]->text().isEmpty());
        EXPECT_EQ(overlayPanel(), k()->Rect_FinKtoEroeff);
    }
    EXPECT_EQ(eroeffnungen(103), 0);
}

// Both the first and the last day belong to the period. The document number is left as proposed,
// and the row is checked column by column.
TEST_F(FinanzkontenTest, AnOpeningOnEitherEndOfThePeriodWritesTheOpeningRow)
{
    periodeMitPlan();
    // A fixed clock makes erstell_zeit predictable; it reappears in the expected row as 2024-03-02
    // 08:00:00.
    env->now = QDateTime(QDate(2024, 3, 2), QTime(8, 0, 0));
    // 1234,565 is stored as 1234.57, so an amount halfway between two cents goes away from zero.
    // Zero and negative amounts are valid openings.
    const struct {
        qint64 konto;
        const char* datum;
        const char* betrag;
        double gespeichert;
    } faelle[] = {
        {101, "01.01.2024", "0", 0},
        {102, "31.12.2024", "1234,565", 1234.57},
        {103, "15.06.2024", "-87,5", -87.5},
    };
    for (const auto& f : faelle) {
        eroeffnen(f.konto);
        k()->EditDatum->setText(QString::fromLatin1(f.datum));
        k()->Edit_EroeffBetrag->setText(QString::fromLatin1(f.betrag));
        meldungenLeeren();
        k()->CB_Eroeffnen_durchfuehrenClick(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        ASSERT_EQ(eroeffnungen(f.konto), 1);
        const qint64 konto = Form_DataCon->GetKtoPlanID(f.konto);
        // The account has exactly one booking, as asserted above, so the query needs no further
        // condition to hit the opening row.
        EXPECT_DOUBLE_EQ(wert(QStringLiteral("select betrag_eingabe from buchungen where finkto_ktoplan_id = ?"),
                              {konto})
                             .toDouble(),
                         f.gespeichert);
        // Joins the columns into one text. In SQL a NULL in any of them makes the whole result
        // NULL, so a column left unset fails this comparison too. The contra account is not a
        // fixed number but the one GetEroeffnungsKto finds in the current chart.
        EXPECT_EQ(wert(QStringLiteral("select datum || '|' || belegnummer || '|' || bemerkung || '|' || "
                                      "haupt_sort_kennz || '|' || geloescht || '|' || bank_man_uebern || '|' || "
                                      "gegenkto_ktoplan_id || '|' || erstell_zeit || '|' || erstell_user || '|' || "
                                      "prozent_w || '|' || mwst_beruecks_w from buchungen where finkto_ktoplan_id = ?"),
                       {konto})
                      .toString(),
                  QStringLiteral("%1|%2|Kontoeröffnung|5|2|1|%3|2024-03-02 08:00:00|Test|0.0|0")
                      .arg(QDate::fromString(QString::fromLatin1(f.datum), QStringLiteral("dd.MM.yyyy"))
                               .toString(Qt::ISODate))
                      .arg(QString::number(f.konto) + QStringLiteral("0001"))
                      .arg(Form_DataCon->GetEroeffnungsKto()));
        // Back in the chooser, which shows the new status.
        EXPECT_EQ(overlayPanel(), k()->Rect_FinktoAUswahl);
        const TStringGrid* g = k()->StringGridFinanzktos2;
        // The chooser is filled again after the booking; without that it would still offer the
        // account as not opened.
        EXPECT_EQ(g->cells(2, zeile(g, f.konto)), QStringLiteral("eröffnet"));
    }
}

// Covers the second way into the opening panel. The picker also lists accounts that are not
// financial accounts, so it has one refusal more than the chooser.
TEST_F(FinanzkontenTest, OpeningFromTheContraAccountPickerReturnsToThePicker)
{
    periodeMitPlan();
    finanzkontoOeffnen(100);
    k()->BildschirmGegenktoBereiten(1);
    // The opacity 0.5 matters here: the last check expects the same value once the picker is back,
    // while the chooser is shown with 1.0.
    RechteckSignalSenden(k()->Rect_GegenKontoAuswahl, 0.5);
    TStringGrid* g = k()->StringGridGegenkto;
    // Account 605 is an expense account. This refusal comes before the question whether it is
    // already opened, which applies to financial accounts alone.
    g->selectRow(zeile(g, 605));
    k()->CornerButtonFinKtoEröffnenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Beim markierten Konto handelt es sich um kein Finanzkonto. Sie "
                                                      "können nur Finanzkonten eröffnen.")});
    meldungenLeeren();
    g->selectRow(zeile(g, 100));
    k()->CornerButtonFinKtoEröffnenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das ausgewählte Konto ist bereits eröffnet.")});
    g->selectRow(zeile(g, 120));
    k()->CornerButtonFinKtoEröffnenClick(nullptr);
    // The caller mark differs from the chooser's, and it is this value that sends the OK handler
    // back to the picker.
    EXPECT_EQ(EroeffnungAufrufer, QStringLiteral("Gegenkto_Auswahl"));
    ASSERT_EQ(overlayPanel(), k()->Rect_FinKtoEroeff);
    // The proposed values are accepted as they stand, so this opens account 120 with 0 on the
    // first day of the period.
    k()->CB_Eroeffnen_durchfuehrenClick(nullptr);
    EXPECT_EQ(eroeffnungen(120), 1);
    EXPECT_EQ(overlayPanel(), k()->Rect_GegenKontoAuswahl);
    // The picker combines class and status in one column, and the grid was filled again on the way
    // back.
    EXPECT_EQ(g->cells(2, zeile(g, 120)), QStringLiteral("Finanzkonto - eröffnet"));
    EXPECT_DOUBLE_EQ(SignalDeckkraft, 0.5);
}

// Write access is checked when OK is pressed, so even a panel that was opened with full rights
// can't write once the user is a reader.
TEST_F(FinanzkontenTest, AReaderCannotOpenOrCorrect)
{
    periodeMitPlan();
    // Taken before the booking exists: the id is derived from the running number 1, and the first
    // booking of the period then gets it.
    const qint64 id = Form_DataCon->GetBuchungenID(1);
    finanzkontoOeffnen(100, 100);
    eroeffnen(103);
    // Set after the opening panel is up, so the refusal below comes from the OK handler and not
    // from the chooser.
    NurLesen = 1;
    meldungenLeeren();
    k()->CB_Eroeffnen_durchfuehrenClick(nullptr);
    korrigieren(id, 100);
    k()->CB_EroeffkorregClick(nullptr);
    EXPECT_EQ(meldungen(), (QStringList{kRechte, kRechte}));
    // The one row is the opening of account 100 from the set-up. Its geloescht value of 2 shows
    // that the refused correction did not mark it deleted.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toInt(), 1);
    EXPECT_EQ(wert(QStringLiteral("select geloescht from buchungen where id = ?"), {id}).toInt(), 2);
}

// The opening row needs the balance-carried-forward account as its contra account. Without one,
// the handler throws instead of writing a row with an empty reference.
TEST_F(FinanzkontenTest, WithoutABalanceCarriedForwardAccountNoOpeningRowIsWritten)
{
    periodeMitPlan();
    // Only the special function is removed; the account itself stays in the chart. The opening
    // looks for the function, not for a number.
    env->db().exec(QStringLiteral("update ktoplan set sonderfunktion = '' where sonderfunktion = 'SALDENVORTRAG'"));
    eroeffnen(103);
    try {
        k()->CB_Eroeffnen_durchfuehrenClick(nullptr);
        // Reached only if the handler returns normally; without it the test would pass although
        // nothing was thrown.
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Eröffnungskonto nicht gefunden, bitte Eingabe wiederholen"));
    }
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toInt(), 0);
}

// The enter and exit handlers are called directly here, so no focus or active window is needed.
TEST_F(FinanzkontenTest, TheDateAndAmountFieldsTakeShortFormsAndTheProgramsAmountForm)
{
    periodeMitPlan();
    eroeffnen(103);
    k()->EditDatum->setText(QStringLiteral("15.03.2024"));
    // Entering shortens the date to day and month, 15.03.2024 to 1503, and leaving completes it
    // with the year of the period. An empty field must stay empty and not turn into a date.
    k()->EditDatumEnter();
    EXPECT_EQ(k()->EditDatum->text(), QStringLiteral("1503"));
    k()->EditDatumExit();
    EXPECT_EQ(k()->EditDatum->text(), QStringLiteral("15.03.2024"));
    k()->EditDatum->clear();
    k()->EditDatumEnter();
    k()->EditDatumExit();
    EXPECT_TRUE(k()->EditDatum->text().isEmpty());
    // The field keeps only its own characters of "+1234,50".
    k()->Edit_EroeffBetrag->setText(QStringLiteral("1234,5"));
    k()->Edit_EroeffBetragExit();
    EXPECT_EQ(k()->Edit_EroeffBetrag->text(), QStringLiteral("1234,50"));
    // The correction field rounds to two decimals on leaving, so -3,456 becomes -3,46, and the
    // minus sign stays.
    k()->Edit_korr_eroeff_Saldo->setText(QStringLiteral("-3,456"));
    k()->Edit_korr_eroeff_SaldoExit();
    EXPECT_EQ(k()->Edit_korr_eroeff_Saldo->text(), QStringLiteral("-3,46"));
    EXPECT_EQ(meldungen(), QStringList());
}

// Uses real key presses, because focus changes and exit handlers are what is being tested. Enter
// must work as OK whether or not it is also set to act as Tab.
TEST_F(FinanzkontenTest, EnterInTheOpeningPanelIsItsOk)
{
    periodeMitPlan();
    // Qt gives focus and key events to the active window, so the test waits for it and stops at
    // once if it does not become active.
    QApplication::setActiveWindow(Form_Master);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    // Typed as the panel opens: the amount has the focus, its "0" selected.
    const auto betrag = [](const QString& text) {
        // Returns a function that is run later, after the panel is open, and therefore keeps its
        // own copy of the text. It returns nothing, which ASSERT_EQ requires of the function it
        // stands in.
        return [text] {
            ASSERT_EQ(QApplication::focusWidget(), k()->Edit_EroeffBetrag);
            // The selected 0 is replaced by the first key. Without the selection, 250 would be
            // added to the 0 instead of taking its place.
            EXPECT_EQ(k()->Edit_EroeffBetrag->selectedText(), QStringLiteral("0"));
            QTest::keyClicks(k()->Edit_EroeffBetrag, text);
        };
    };
    // The date typed short: its exit handler makes it whole before the OK
    // reads it.
    const auto kurzesDatum = [] {
        k()->EditDatum->setFocus(Qt::TabFocusReason);
        // 0203 is day and month, so the stored date must be 2024-03-02. If OK read the field
        // before its exit handler ran, it would see just the four digits.
        QTest::keyClicks(k()->EditDatum, QStringLiteral("0203"));
    };
    // Two fields, each with Enter as Tab off and on. Every case needs its own account, since an
    // account can be opened only once.
    const struct {
        const char* name;
        qint64 konto;
        bool enterAlsTab;
        std::function<void()> tippen;
        const char* datum;
        double betrag;
    } faelle[] = {
        {"Betrag", 101, false, betrag(QStringLiteral("250")), "2024-01-01", 250},
        {"Betrag, Enter als Tab", 102, true, betrag(QStringLiteral("-87,5")), "2024-01-01", -87.5},
        {"kurzes Datum", 103, false, kurzesDatum, "2024-03-02", 0},
        {"kurzes Datum, Enter als Tab", 110, true, kurzesDatum, "2024-03-02", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        eroeffnen(f.konto);
        EnterAlsTab = f.enterAlsTab;
        f.tippen();
        meldungenLeeren();
        // Sent to whatever has the focus, as a keyboard would do it, and not to a field chosen by
        // the test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(meldungen(), QStringList());
        ASSERT_EQ(eroeffnungen(f.konto), 1);
        EXPECT_EQ(wert(QStringLiteral("select datum from buchungen where finkto_ktoplan_id = ?"),
                       {Form_DataCon->GetKtoPlanID(f.konto)})
                      .toString(),
                  QString::fromLatin1(f.datum));
        EXPECT_DOUBLE_EQ(wert(QStringLiteral("select betrag_eingabe from buchungen where finkto_ktoplan_id = ?"),
                              {Form_DataCon->GetKtoPlanID(f.konto)})
                             .toDouble(),
                         f.betrag);
        EXPECT_EQ(overlayPanel(), k()->Rect_FinktoAUswahl);
    }
    // A check that fails keeps the panel open with its message.
    eroeffnen(111);
    k()->Edit_EroeffBetrag->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(k()->Edit_EroeffBetrag, QStringLiteral("-"));
    meldungenLeeren();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Must be asserted before last() is called, which is not allowed on an empty list.
    ASSERT_FALSE(meldungen().isEmpty());
    // Only the last message is fixed, so a message from leaving the field may come before the one
    // from OK.
    EXPECT_EQ(meldungen().last(), QStringLiteral("Bitte geben Sie einen gültigen Eröffnungsbetrag ein."));
    EXPECT_EQ(eroeffnungen(111), 0);
    EXPECT_EQ(overlayPanel(), k()->Rect_FinKtoEroeff);
}

// ---- correction --------------------------------------------------------------------

TEST_F(FinanzkontenTest, ACorrectionWritesANewOpeningRowAndMarksTheOldOneDeleted)
{
    periodeMitPlan();
    finanzkontoOeffnen(100, 100);
    const qint64 alt = Form_DataCon->GetBuchungenID(1);
    // Puts the booking screen underneath, so after the correction no overlay may be left.
    Form_DataCon->CallSubroutine(1101);
    env->now = QDateTime(QDate(2024, 4, 1), QTime(12, 0, 0));
    korrigieren(alt, 100);
    // Replaces the +100,00 filled in by the helper. The balance must end at 150.25 and not at
    // 250.25, which holds only if the old row no longer counts.
    k()->Edit_korr_eroeff_Saldo->setText(QStringLiteral("150,25"));
    meldungenLeeren();
    k()->CB_EroeffkorregClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(overlayPanel(), nullptr);
    // The old row is kept with the time and user of its deletion. A correction thus leaves a trace
    // and never changes the amount of an existing booking.
    EXPECT_EQ(wert(QStringLiteral("select geloescht || '|' || loesch_zeit || '|' || loesch_user from buchungen where "
                                  "id = ?"),
                   {alt})
                  .toString(),
              QStringLiteral("1|2024-04-01 12:00:00|Test"));
    // The new row takes the next running number but keeps document number 1000001, since it still
    // is the opening of account 100.
    const qint64 neu = Form_DataCon->GetBuchungenID(2);
    EXPECT_EQ(wert(QStringLiteral("select belegnummer || '|' || betrag_eingabe || '|' || geloescht || '|' || art from "
                                  "buchungen where id = ?"),
                   {neu})
                  .toString(),
              QStringLiteral("1000001|150.25|2|Finanzkonteneröffnung"));
    // The balance follows the correction.
    EXPECT_EQ(FinKontoSaldo, Money::fromSql(u"150.25", Rounding::HalfAwayFromZero));
}

// A correction is one insert and one update that belong together. If the update alone failed, the
// account would have two live opening rows.
TEST_F(FinanzkontenTest, ACorrectionThatFailsHalfwayLeavesTheBookingsAsBefore)
{
    periodeMitPlan();
    finanzkontoOeffnen(100, 100);
    const qint64 alt = Form_DataCon->GetBuchungenID(1);
    // The new row is written before marking the old one fails.
    env->db().exec(QStringLiteral("create trigger buchung_loeschen_kaputt before update of geloescht on buchungen "
                                  "begin select raise(abort, 'kaputt'); end"));
    // Taken after the trigger is created and before any attempt, so it serves as the reference for
    // the failed write as well.
    const QStringList vorher = tabelle(QStringLiteral("buchungen"));
    // The correction panel checks its fields as the opening panel does.
    korrigieren(alt, 100);
    k()->Edit_korr_eroeff_Datum->setText(QStringLiteral("01.01.2025"));
    k()->CB_EroeffkorregClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das eingegebene Datum liegt außerhalb der aktuellen "
                                                      "Buchungsperiode, bitte korrigieren Sie Ihre Eingabe.")});
    EXPECT_TRUE(k()->Edit_korr_eroeff_Datum->text().isEmpty());
    // Filled again because the refused date was cleared; the attempt must now get past the checks
    // and reach the trigger.
    korrigieren(alt, 100);
    EXPECT_THROW(k()->CB_EroeffkorregClick(nullptr), AppError);
    // Equality with the earlier contents shows that the new row was rolled back too, not just that
    // the old one kept its mark.
    EXPECT_TRUE(tabelle(QStringLiteral("buchungen")) == vorher);
    EXPECT_EQ(overlayPanel(), k()->Rect_Eroeffn_korrigieren);

    // A booking that is already deleted is not corrected a second time.
    env->db().exec(QStringLiteral("drop trigger buchung_loeschen_kaputt"));
    // The trigger has to be dropped first, since it would also abort this update.
    env->db().exec(QStringLiteral("update buchungen set geloescht = 1 where id = ?"), {alt});
    const QStringList geloescht = tabelle(QStringLiteral("buchungen"));
    try {
        // The panel still holds the valid entry from before, so the refusal can only come from the
        // state of the booking.
        k()->CB_EroeffkorregClick(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Die Eröffnungsbuchung, die korrigiert werden soll, ist nicht mehr "
                                           "vorhanden. Es wurde nichts geändert."));
    }
    EXPECT_TRUE(tabelle(QStringLiteral("buchungen")) == geloescht);
}

// ---- chart report ----------------------------------------------------------------

TEST_F(FinanzkontenTest, TheChartReportPrintsTheWholeOrTheOwnPlanWithTheProposedKeys)
{
    periodeMitPlan();
    // QFile::copy does not overwrite an existing file and returns false, so an older report is
    // removed first.
    QFile::remove(Datenpfad + QStringLiteral("Reports/V_Kontenplan.fr3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/testreports/V_Kontenplan.fr3"),
                            Datenpfad + QStringLiteral("Reports/V_Kontenplan.fr3")));
    // Three accounts get the mark, but 199 can't be booked by hand. The own plan must therefore
    // end with two accounts.
    env->db().exec(QStringLiteral("update ktoplan set eigener_plan = 1 where id in (?, ?, ?)"),
                   {Form_DataCon->GetKtoPlanID(605), Form_DataCon->GetKtoPlanID(550), Form_DataCon->GetKtoPlanID(199)});
    env->db().exec(QStringLiteral("update ktoplan set gesperrt = 1 where id = ?"), {Form_DataCon->GetKtoPlanID(607)});
    // A marker in a bank access column, so that it would show up in the output if the report ever
    // read that column.
    env->db().exec(QStringLiteral("update ktoplan set bank_anmeld_1 = 'GEHEIM' where id = ?"),
                   {Form_DataCon->GetKtoPlanID(110)});
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    int gedruckt = 0;
    // Takes the place of the print dialog. It counts the calls and returns false as a cancelled
    // dialog would, so the test needs no printer.
    druck->printDialog = [&](QPrinter&, int) {
        ++gedruckt;
        return false;
    };
    // Flattens the finished report into one line per table row with | between the cells, so a
    // check can cover neighbouring columns at once.
    const auto zeilen = [&] {
        QStringList z;
        for (const QStringList& r : ReportExport::tableRows(*druck->frxPreview_Main->report()))
            z << r.join(u'|');
        return z.join(u'\n');
    };

    // Both buttons share this handler, which tells whole from own plan by its sender. Passing
    // nullptr, as elsewhere, would not do here.
    k()->CB_Kto_Gesamt_PDFClick(k()->CB_Kto_Gesamt_PDF);
    EXPECT_EQ(gedruckt, 1);
    const QString gesamt = zeilen();
    EXPECT_TRUE(gesamt.contains(QStringLiteral("Gesamter Kontenplan")));
    EXPECT_TRUE(gesamt.contains(QStringLiteral("TSV Musterstadt")));
    EXPECT_TRUE(gesamt.contains(QStringLiteral("01.01.2024 bis 31.12.2024")));
    // Checks a full row, from the number and the own-plan mark E to the proposed keys. The empty
    // cell between 58 and 20099 is part of the expectation.
    EXPECT_TRUE(gesamt.contains(QStringLiteral("605|Wareneinkauf|E|58|58||20099|25100"))) << gesamt.toStdString();
    EXPECT_TRUE(gesamt.contains(QStringLiteral("100|Hauptkasse")));
    EXPECT_TRUE(gesamt.contains(QStringLiteral("AUSGABEN - KONTEN   MATERIALAUFWAND / WARENEINKAUF")));
    EXPECT_FALSE(gesamt.contains(QStringLiteral("Essenseinkauf"))) << "blocked";
    EXPECT_FALSE(gesamt.contains(QStringLiteral("GEHEIM")));
    // The report's query names its columns; the bank access data are not among them.
    EXPECT_FALSE(druck->Qu_Druck_ktoplan.sql().contains(QStringLiteral("bank_anmeld")));
    // With a * the query would fetch the bank columns even though its text never names them.
    EXPECT_FALSE(druck->Qu_Druck_ktoplan.sql().contains(u'*'));
    EXPECT_TRUE(gesamt.contains(QStringLiteral("Seite 1 von")));

    k()->CB_Kto_Gesamt_PDFClick(k()->CB_Kto_Eigen_PDF);
    EXPECT_EQ(gedruckt, 2);
    const QString eigen = zeilen();
    EXPECT_TRUE(eigen.contains(QStringLiteral("Eigener Kontenplan")));
    EXPECT_TRUE(eigen.contains(QStringLiteral("605|Wareneinkauf")));
    EXPECT_TRUE(eigen.contains(QStringLiteral("550|Erlöse Wertstoffsammlungen")));
    EXPECT_FALSE(eigen.contains(QStringLiteral("Anlagevermögen (autom.)"))) << "not bookable by hand";
    EXPECT_FALSE(eigen.contains(QStringLiteral("Hauptkasse")));
    // The total counts 605 and 550; account 199 has the mark but is left out.
    EXPECT_TRUE(eigen.contains(QStringLiteral("2 Konten")));
}

// ---- help ----------------------------------------------------------------------------

TEST_F(FinanzkontenTest, TheHelpButtonsShowAndHideTheTextsOfTheirPanel)
{
    periodeMitPlan();
    // Set before the panel is prepared, because the preparation applies the current help state to
    // the texts and the button.
    HilfeAn = false;
    k()->BildschirmFinKtoBereiten();
    const auto texte = [&] {
        int sichtbar = 0;
        // isHidden reads the widget's own flag; isVisible would also be false when a parent is not
        // shown. Only direct children are counted.
        for (TText* t : k()->Rect_Hilfe_Finkto->findChildren<TText*>(Qt::FindDirectChildrenOnly))
            sichtbar += t->isHidden() ? 0 : 1;
        return sichtbar;
    };
    EXPECT_EQ(texte(), 0);
    EXPECT_EQ(k()->SB_Help->text(), QStringLiteral("         Hilfe einblenden"));
    k()->SB_HelpClick(k()->SB_Help);
    EXPECT_TRUE(HilfeAn);
    EXPECT_EQ(texte(), 2);
    EXPECT_EQ(k()->SB_Help->text(), QStringLiteral("         Hilfe ausblenden"));
    // The panel's other texts stay.
    EXPECT_FALSE(k()->Rect_FinktoAUswahl->findChild<TText*>(QStringLiteral("Text_Titel"))->isHidden());
    k()->SB_HelpClick(k()->SB_Help);
    EXPECT_EQ(texte(), 0);
    // The handler changes its sender's caption and so accepts a speed button alone. Another button
    // and a grid each get a message instead of an effect.
    k()->HilfeEinAus(k()->CB_Finkto_Bebuchen);
    k()->HilfeEinAus(k()->StringGridFinanzktos2);
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Sender ist kein TSpeedButton"),
                                        QStringLiteral("Sender ist kein TSpeedButton")}));
}

} // namespace
