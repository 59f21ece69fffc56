/*
 * Sends named commands through ProzessSignalSenden and checks what they change in the frames, the
 * overlay panel, the message list and the global variables. A test first writes its starting state
 * straight into controls, globals or the database, then sends the command and reads the same
 * places back. Commands take no arguments, so the picked grid row, the open dataset and globals
 * such as Vereinsart or BeginnWJ are their input and must be set before the call. The donor tests
 * add a small register on top of the common fixture, and the word splitter behind the donor search
 * is tested without any fixture.
 */
#include "ShellFixture.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sub_Routinen.h"
#include "shell/Unit_Sys_Connect_TV.h"
#include "shell/Unit_Sys_Servicetool.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

#include <QDir>
#include <QFile>
#include <QTabBar>

namespace {

// The two helpers belong together: konto() stores an account in the database, auswaehlen() makes
// its number the picked grid row. A command that looks the picked account up needs both; leaving
// out konto() produces the unknown-account case.
class DispatcherTest : public ShellTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the inherited one, so it has to be called here, and before a
        // period is opened on what it builds.
        ShellTest::SetUp();
        periodeOeffnen();
    }

    void konto(int nummer, const QString& name)
    {
        // The id is the club id and the account number joined as text, not added: club 12 and
        // account 4711 would give 124711. The same account number can therefore exist in several
        // clubs.
        env->db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                      "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) "
                                      "values (?, ?, ?, ?, 0, 0, 1, 1, '2024-01-01 00:00:00', 'Test')"),
                       {AktVereinsstammID, nummer, (QString::number(AktVereinsstammID) + QString::number(nummer)).toLongLong(),
                        name});
    }

    static void auswaehlen(TStringGrid* grid, const QString& zelle)
    {
        // Three rows differ from the two that an emptied grid is expected to have, so a later row
        // count of 2 proves that the command reset the grid. In setCells the column comes first,
        // then the row: the value lands in column 0 of row 1, the row selected next.
        grid->setRowCount(3);
        grid->setCells(0, 1, zelle);
        grid->selectRow(1);
    }
};

TEST_F(DispatcherTest, UnknownNamesAndCommandsBeforeTheWindowIsShownDoNothing)
{
    // The visible frame is the witness: a hide-all command that got through would hide it.
    Frame_Buch_Master->show();
    ProzessSignalSenden(QStringLiteral("alleframesausblenden")); // names are compared exactly
    ProzessSignalSenden(QStringLiteral("Gibt_es_nicht"));
    // isHidden() reports the widget's own state. isVisible() would also be false when just a
    // parent is not shown.
    EXPECT_FALSE(Frame_Buch_Master->isHidden());
    EXPECT_TRUE(env->messages().texts.isEmpty());

    BefehlsverteilerAktiv = false; // as before the main window is shown
    // Cleared so that the check below can tell whether a switched-off dispatcher even records the
    // name it was sent. The name used is spelled correctly this time, so the flag alone stops it.
    Befehlsname.clear();
    ProzessSignalSenden(QStringLiteral("AlleFramesAusblenden"));
    EXPECT_FALSE(Frame_Buch_Master->isHidden());
    EXPECT_TRUE(Befehlsname.isEmpty());
}

TEST_F(DispatcherTest, ClosingAllDatabasesClosesEveryOwnersQueriesAndEmptiesTheChoosers)
{
    // Datasets from several different owners, so that a command closing just the shared ones in
    // Form_DataCon would fail.
    const QList<Dataset*> abfragen = {&Form_DataCon->Qu_Help, &Form_DataCon->Qu_Help_Top,
                                      &Frame_Spenden_Master->Q_Spenden, &Frame_Spenden_Spender->Q_Spender,
                                      &Form_Sys_Servicetool->FDQuery1, &Form_Buch_Pruefungen->Q_Pruef_Help};
    for (Dataset* q : abfragen) {
        q->setSql(QStringLiteral("select * from vereinsstamm"));
        q->open();
    }
    for (TStringGrid* g : {Frame_Sys_Start->StringGrid_Vereine, Frame_Buch_Ktoplan->StringGridGegenkto,
                           Frame_Kosten_Auswahl->StringGridKostenstelle}) {
        // Forty rows with a value far down make the reset visible: afterwards two rows must be
        // left.
        g->setRowCount(40);
        g->setCells(1, 30, QStringLiteral("Wert"));
    }
    ProzessSignalSenden(QStringLiteral("AlleDatenbankenSchliessen_False"));
    // The dataset's name is added to the failure text, since the loop alone would not show which
    // one stayed open.
    for (Dataset* q : abfragen)
        EXPECT_FALSE(q->isOpen()) << q->name().toStdString();
    for (TStringGrid* g : {Frame_Sys_Start->StringGrid_Vereine, Frame_Buch_Ktoplan->StringGridGegenkto,
                           Frame_Kosten_Auswahl->StringGridKostenstelle}) {
        EXPECT_EQ(g->rowCount(), 2);
        EXPECT_TRUE(g->cells(1, 1).isEmpty());
    }
}

TEST_F(DispatcherTest, AContraAccountPickedInTheChartGoesIntoTheBookingScreen)
{
    // Supplies the name that the command has to look up; the grid holds nothing but the number.
    konto(4711, QStringLiteral("Mitgliedsbeiträge"));
    auswaehlen(Frame_Buch_Ktoplan->StringGridGegenkto, QStringLiteral("4711"));
    ProzessSignalSenden(QStringLiteral("Buch_GegenKontoInBuchungsBildschirmUebernehmen"));
    EXPECT_EQ(Frame_Buch_Master->EditGegenkonto->text(), QStringLiteral("4711"));
    EXPECT_EQ(Frame_Buch_Master->Text_Gegenkonto->text(), QStringLiteral("Mitgliedsbeiträge"));
    EXPECT_EQ(Frame_Buch_Ktoplan->StringGridGegenkto->rowCount(), 2);
    EXPECT_TRUE(Frame_Buch_Ktoplan->StringGridGegenkto->cells(0, 1).isEmpty());

    // The same account again leaves the name as it is.
    Frame_Buch_Master->Text_Gegenkonto->setText(QStringLiteral("unverändert"));
    // The first command emptied the grid, so the account must be picked again.
    auswaehlen(Frame_Buch_Ktoplan->StringGridGegenkto, QStringLiteral("4711"));
    ProzessSignalSenden(QStringLiteral("Buch_GegenKontoInBuchungsBildschirmUebernehmen"));
    // The marker text would have been replaced by "Mitgliedsbeiträge" if the name had been looked
    // up a second time.
    EXPECT_EQ(Frame_Buch_Master->Text_Gegenkonto->text(), QStringLiteral("unverändert"));
}

TEST_F(DispatcherTest, AnUnknownContraAccountEndsWithTheLookupsError)
{
    // No konto() call comes first, so the lookup finds no row for 9999. The error is expected to
    // pass through the dispatcher to the caller instead of ending as a message.
    auswaehlen(Frame_Buch_Ktoplan->StringGridGegenkto, QStringLiteral("9999"));
    try {
        ProzessSignalSenden(QStringLiteral("Buch_GegenKontoInBuchungsBildschirmUebernehmen"));
        // Reached when nothing was thrown. FAIL() leaves the test by returning, so the handler
        // below does not swallow it.
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Konten ID nicht gültig"));
    }
}

TEST_F(DispatcherTest, KeyEightEightyIsRefusedWhileABankLineIsBooked)
{
    TFrame_Buch_Master* b = Frame_Buch_Master;
    const QString verweigert = QStringLiteral("Dieser Umsatzsteuerschlüssel kann nur in der Funktion \"Buchung manuell "
                                              "erfassen\" bebucht werden.");
    // Both cases pick the same key; the visibility of Rec_Bankinfos is the one difference, and it
    // decides between refusal and takeover.
    const struct {
        bool bank;
        const char* ergebnis;
    } faelle[] = {{true, ""}, {false, "880"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bank);
        // Both cases share one fixture. Without clearing, the refusal from the first would still
        // be counted in the second, where none is expected.
        env->messages().texts.clear();
        b->Edit_UStSchluessel->clear();
        b->Rec_Bankinfos->setVisible(f.bank);
        auswaehlen(Frame_Buch_Ktoplan->StringGrid_USt, QStringLiteral("880"));
        ProzessSignalSenden(QStringLiteral("Buch_UStInBuchungsBildschirmUebernehen"));
        EXPECT_EQ(b->Edit_UStSchluessel->text(), QString::fromLatin1(f.ergebnis));
        EXPECT_EQ(env->messages().texts.count(verweigert), f.bank ? 1 : 0);
    }
}

TEST_F(DispatcherTest, TheTaxAreaTakesTheFirstCheckedRadioButton)
{
    // The texts are compared literally, including the hyphen followed by a blank, as in "Zweck-
    // betrieb".
    const struct {
        TRadioButton* knopf;
        const char* code;
        const char* text;
    } faelle[] = {
        {Frame_Buch_Ktoplan->RadioButton_Bereich_1, "1", "ideeller Bereich"},
        {Frame_Buch_Ktoplan->RadioButton_Bereich_2, "2", "Vermögens- verwaltung"},
        {Frame_Buch_Ktoplan->RadioButton_Bereich_3, "3", "Zweck- betrieb"},
        {Frame_Buch_Ktoplan->RadioButton_Bereich_4, "4", "wirtschaftl. Betrieb"},
        {Frame_Buch_Ktoplan->RadioButton_Bereich_9, "9", "Sammel- posten"},
    };
    for (const auto& f : faelle) {
        // The previous button is not unchecked here, so the table relies on the buttons excluding
        // each other. If button 1 stayed checked, it would still be the first checked one in the
        // second case and give "1" instead of "2".
        f.knopf->setChecked(true);
        ProzessSignalSenden(QStringLiteral("Buch_Steuerbereich_in_Buchhaltung_uebernemen"));
        EXPECT_EQ(Frame_Buch_Master->Edit_Bereich->text(), QString::fromLatin1(f.code));
        // The texts contain umlauts and need UTF-8 decoding; the codes above are plain digits, for
        // which Latin-1 is enough.
        EXPECT_EQ(Frame_Buch_Master->Text_Bereich->text(), QString::fromUtf8(f.text));
    }
}

TEST_F(DispatcherTest, CancellingTheContraAccountChooserReturnsToTheBookingScreen)
{
    // Starts with the visibility opposite to the expected result, so that both frames have to
    // change.
    Frame_Buch_Ktoplan->show();
    Frame_Buch_Master->hide();
    // The account is not stored in the chart here: cancelling must empty the grid without needing
    // a valid account.
    auswaehlen(Frame_Buch_Ktoplan->StringGridGegenkto, QStringLiteral("4711"));
    ProzessSignalSenden(QStringLiteral("Buch_GegenKontoInBuchungsBildschirmUebernehmen_Abbrechen"));
    EXPECT_TRUE(Frame_Buch_Ktoplan->isHidden());
    EXPECT_FALSE(Frame_Buch_Master->isHidden());
    EXPECT_EQ(Frame_Buch_Ktoplan->StringGridGegenkto->rowCount(), 2);
}

TEST_F(DispatcherTest, TheCostBookingChainKeepsTheDimmingOfItsFirstPanel)
{
    konto(4711, QStringLiteral("Mitgliedsbeiträge"));
    // The chain's one explicit opacity. The two commands that follow switch panels without naming
    // one, and the last check expects 0.5 to have survived both switches, to the chart and back.
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen, 0.5);
    ProzessSignalSenden(QStringLiteral("KST_GegenKtoAuswaehlen"));
    EXPECT_EQ(overlayPanel(), Frame_Buch_Ktoplan->Rect_GegenKontoAuswahl);
    auswaehlen(Frame_Buch_Ktoplan->StringGridGegenkto, QStringLiteral("4711"));
    ProzessSignalSenden(QStringLiteral("KST_GegenKtoAuswaehlen_bestaetigen"));
    EXPECT_EQ(overlayPanel(), Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen);
    EXPECT_EQ(Frame_Kosten_Auswahl->Edit_Kst_Man_Kto->text(), QStringLiteral("4711"));
    EXPECT_EQ(Frame_Kosten_Auswahl->Text_Kst_Man_Kto->text(), QStringLiteral("Mitgliedsbeiträge"));
    EXPECT_DOUBLE_EQ(Form_Master->Rect_Meldung_back->opacity(), 0.5);
}

TEST_F(DispatcherTest, TheHelpCommandShowsOrHidesTheTextsOfThePanel)
{
    // Builds its own panel, because the function finds the help text through the button's parent.
    auto* panel = makePanel(Frame_Buch_Master, "Rect_Test", 400, 300);
    auto* hilfetext = makeControl<TText>(panel, "Text_Hilfe", QStringLiteral("Hilfe"));
    auto* knopf = makeControl<TSpeedButton>(panel, "SB_Hilfe");
    for (bool an : {true, false}) {
        // The flag is set before the call and describes the state to be shown. The button names
        // the opposite action: with help on it offers "ausblenden".
        HilfeAn = an;
        HilfeUmschalten(knopf);
        EXPECT_EQ(hilfetext->isHidden(), !an);
        EXPECT_EQ(knopf->text(), an ? QStringLiteral("         Hilfe ausblenden") : QStringLiteral("         Hilfe einblenden"));
    }
    EXPECT_TRUE(env->messages().texts.isEmpty());

    // Sits on a proper panel, so its type is the one thing wrong. The next button has the right
    // type but sits directly on the frame. Each yields its own message, and the list is compared
    // in call order.
    auto* ecke = makeControl<TCornerButton>(panel, "CB_Hilfe");
    HilfeUmschalten(ecke);
    auto* ohnePanel = makeControl<TSpeedButton>(Frame_Buch_Master, "SB_Ohne");
    HilfeUmschalten(ohnePanel);
    EXPECT_EQ(env->messages().texts,
              (QStringList{QStringLiteral("Sender ist kein TSpeedButton"), QStringLiteral("Parent ist kein Rectangle")}));
    // The label is set although no panel was found. It reads "einblenden" because the loop above
    // ended with HilfeAn false.
    EXPECT_EQ(ohnePanel->text(), QStringLiteral("         Hilfe einblenden"));
}

TEST_F(DispatcherTest, TheClubSetUpFollowsTheChartType)
{
    const QString anp = env->dataFolder() + QStringLiteral("Reports_Anp/");
    for (const char* layout : {"Spenden_Geldzuwendung.fr3", "Spenden_Sachzuwendung.fr3", "Spenden_Sammel.fr3"}) {
        // The file object goes out of scope at the end of each pass, which closes it and puts the
        // content on disk before a command copies it.
        QFile f(anp + QString::fromLatin1(layout));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<layout/>");
    }
    const QString ordner = anp + QStringLiteral("4711");
    // The order of the cases matters. The club's folder is not emptied between them, so the case
    // without donations, which expects 0 files, has to run before a case that copies the three
    // layouts. The width follows the ust column: 800 with it, 640 without.
    const struct {
        int vereinsart;
        bool ust;
        bool datev;
        bool verteilung;
        bool spenden;
        bool layouts;
        int breite;
    } faelle[] = {
        {60, true, false, false, false, false, 800}, // no donations: no layouts
        {40, true, true, false, true, true, 800},    // chart 40 has donations too
        {30, false, true, false, true, true, 640},
        {10, true, false, true, true, true, 800},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.vereinsart);
        Vereinsart = f.vereinsart;
        UStAktiv = f.ust;
        ProzessSignalSenden(QStringLiteral("VereinEinrichten"));
        EXPECT_EQ(!Frame_Buch_Journale->SB_Datev_1->isHidden(), f.datev);
        EXPECT_EQ(!Frame_Buch_Master->SB_Verteilung->isHidden(), f.verteilung);
        EXPECT_EQ(!Frame_Menu->SB_Spenden->isHidden(), f.spenden);
        EXPECT_EQ(Frame_Buch_Menu->TabControl->isTabVisible(Frame_Buch_Menu->TI_3), f.ust);
        // Checked with ust false as well: hiding TI_3 must not take this tab along.
        EXPECT_TRUE(Frame_Buch_Menu->TabControl->tabBar()->isTabVisible(3)); // Anlage EÜR
        EXPECT_EQ(Frame_Buch_Menu->TabControl->width(), f.breite);
        // A folder that does not exist lists as empty, so 0 also holds when the command has not
        // created it.
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files).size(), f.layouts ? 3 : 0);
    }
    // A layout the club changed stays; a missing one is copied again.
    QFile geaendert(ordner + QStringLiteral("/Spenden_Sammel.fr3"));
    ASSERT_TRUE(geaendert.open(QIODevice::WriteOnly));
    geaendert.write("<eigenes Layout/>");
    // Closing writes the content out before the command runs, and the same object can be opened
    // again for reading below.
    geaendert.close();
    QFile::remove(ordner + QStringLiteral("/Spenden_Geldzuwendung.fr3"));
    Vereinsart = 10;
    ProzessSignalSenden(QStringLiteral("VereinEinrichten"));
    // Three files show that the deleted one came back; the content check after it shows that the
    // changed one was not overwritten.
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files).size(), 3);
    ASSERT_TRUE(geaendert.open(QIODevice::ReadOnly));
    EXPECT_EQ(geaendert.readAll(), QByteArray("<eigenes Layout/>"));
}

TEST_F(DispatcherTest, TheVatInfoButtonIsOfferedForPeriodsBeginningInTwentyTwentyAndTwentyOne)
{
    // The dates sit on both sides of each limit: the last day of 2019 and the first of 2020, the
    // last day of 2021 and the first of 2022. Just the beginning of the period is varied.
    const struct {
        QDate begin;
        bool sichtbar;
    } faelle[] = {
        {QDate(2019, 12, 31), false},
        {QDate(2020, 1, 1), true},
        {QDate(2021, 12, 31), true},
        {QDate(2022, 1, 1), false},
    };
    for (const auto& f : faelle) {
        BeginnWJ = f.begin;
        ProzessSignalSenden(QStringLiteral("CoronaHilfeButton"));
        EXPECT_EQ(!Frame_Menu->CB_Info_UST->isHidden(), f.sichtbar) << f.begin.toString().toStdString();
    }
}

TEST_F(DispatcherTest, BackToTheStartScreenForgetsThePassword)
{
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("geheim"));
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    EXPECT_TRUE(Frame_Sys_Start->Edit_Start_Anwednungspasswort->text().isEmpty());
    EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
    // The start screen covers what lies behind it completely, unlike the panels dimmed with 0.5.
    EXPECT_DOUBLE_EQ(Form_Master->Rect_Meldung_back->opacity(), 1.0);

    // Sent while the start panel is still the overlay, so the command has to replace it.
    ProzessSignalSenden(QStringLiteral("Kontenplan_Info_beenden"));
    EXPECT_EQ(overlayPanel(), Frame_Sys_Verein_anlegen->Rect_Registrierung);
}

TEST_F(DispatcherTest, CloseApplicationClosesTheWindow)
{
    ProzessSignalSenden(QStringLiteral("Close_Application"));
    // The form is still read after the command, so closing must not delete it.
    EXPECT_FALSE(Form_Master->isVisible());
}

TEST_F(DispatcherTest, ACancelledDonationReturnsToTheInsertButtons)
{
    TFrame_Spenden_Master* s = Frame_Spenden_Master;
    int wechsel = 0;
    // Assigning replaces any handler set before; from here on, changes are just counted.
    s->TabButton->onChange = [&] { ++wechsel; };
    s->TabButton->setActiveTab(s->TabButton_Save);
    // Switching to the save tab may have run the handler already, so counting starts here.
    wechsel = 0;
    ProzessSignalSenden(QStringLiteral("Spenden_Abbrechen"));
    EXPECT_EQ(s->TabButton->activeTab(), s->TabButton_Insert);
    EXPECT_EQ(wechsel, 1);
    // Already there: its change handler still runs once.
    ProzessSignalSenden(QStringLiteral("Spenden_Abbrechen"));
    EXPECT_EQ(wechsel, 2);

    // A donor register without a chosen donor abandons an entry that has none.
    s->TabButton->setActiveTab(s->TabButton_Save);
    ProzessSignalSenden(QStringLiteral("Spenden_Spender_uebernehmen"));
    EXPECT_EQ(s->TabButton->activeTab(), s->TabButton_Insert);
    s->TabButton->setActiveTab(s->TabButton_Save);
    // With a donor already entered, the same command must leave the entry alone, and the save tab
    // stays active.
    s->L_Spender->setText(QStringLiteral("Müller, Anna"));
    ProzessSignalSenden(QStringLiteral("Spenden_Spender_uebernehmen"));
    EXPECT_EQ(s->TabButton->activeTab(), s->TabButton_Save);
}

// ---- donor proposal from a booking -------------------------------------------

class SpendervorschlagTest : public DispatcherTest {
protected:
    void SetUp() override
    {
        DispatcherTest::SetUp();
        // First and last name are separated by a bar because either may contain blanks: "Hans
        // Peter|Schmidt" becomes the register entry "Schmidt, Hans Peter" with tag 2.
        const QStringList spender = {QStringLiteral("Anna|Müller"), QStringLiteral("Hans Peter|Schmidt"),
                                     QStringLiteral("Eva|de Vries"), QStringLiteral("Karl|Meier")};
        qint64 id = 1;
        for (const QString& s : spender) {
            const QStringList teile = s.split(u'|');
            env->db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, vorname, nachname) "
                                          "values (?, ?, 4711, ?, ?)"),
                           {id, id, teile[0], teile[1]});
            // The id is raised here, after its last use, so the table row and the list entry of a
            // donor carry the same number.
            Frame_Spenden_Spender->LV_Spender->addItemWithTag(teile[1] + QStringLiteral(", ") + teile[0],
                                                              QString::number(id++));
        }
        // A donor of another club does not count.
        env->db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, vorname, nachname) "
                                      "values (9, 1, 815, 'Otto', 'Fremd')"));
    }

    // Sends the command for a booking with the given remark; the proposed
    // name as typed into the register's search box.
    QString vorschlag(const QString& bemerkung)
    {
        // Without this, a remark that yields no proposal would return the name found for the
        // previous one.
        Frame_Spenden_Spender->LV_Spender->searchBox()->clear();
        // The command takes the booking from the row open in Qu_Help2, so this must come before
        // sending. Constant columns stand in for a stored booking, and the remark is the one value
        // that varies.
        Form_DataCon->TabOeffnen(Form_DataCon->Qu_Help2,
                                 QStringLiteral("select 1250.5 as betrag_eingabe, '2024-03-15' as bdatum, "
                                                "2401000004711000017 as buchungsid, ? as bemerkung"),
                                 {bemerkung});
        ProzessSignalSenden(QStringLiteral("Spenden_FibuAusgewaehlt_uebernehmen"));
        return Frame_Spenden_Spender->LV_Spender->searchBox()->text();
    }
};

TEST_F(SpendervorschlagTest, TheRemarkIsTriedAsNamesInTheGivenOrder)
{
    // The order decides the result: "Anna Müller" would also match by its last word, but the full
    // name is tried first and gives "Müller, Anna". The single-word attempts propose the last name
    // alone. In "Meier Beitrag Mai 2024" the last three words are Beitrag, Mai and 2024, so Meier
    // is not reached.
    const struct {
        const char* bemerkung;
        const char* name;
    } faelle[] = {
        {"Anna Müller", "Müller, Anna"},                       // a: first and last name
        {"Müller, Anna", "Müller, Anna"},                      // b: last name, comma, first name
        {"Eva de Vries", "de Vries, Eva"},                     // c: two-word last name
        {"Hans Peter Schmidt", "Schmidt, Hans Peter"},         // d: two-word first name
        {"Spende Meier", "Meier"},                             // e: the last word
        {"Meier Januar", "Meier"},                             // f: the second-last word
        {"Beitrag Mai 2024 Meier", "Meier"},                   // e with four words
        {"Meier Beitrag Mai 2024", ""},                        // only the last three words are tried
        {"Meier  Januar  2024", "Meier"},                      // two blanks each: three words, g
        {"Fremd", ""},                                         // another club's donor
        {"", ""},
        {"anna müller", ""},                                   // exact text only
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bemerkung);
        EXPECT_EQ(vorschlag(QString::fromUtf8(f.bemerkung)), QString::fromUtf8(f.name));
    }
}

TEST_F(SpendervorschlagTest, TheBookingIsTakenOverAndTheRegisterOpens)
{
    // The proposal itself is not needed here; the call is made for its effects on the frames.
    vorschlag(QStringLiteral("Anna Müller"));
    TFrame_Spenden_Master* s = Frame_Spenden_Master;
    // Without thousands separators, so that the amount field reads it.
    EXPECT_EQ(s->E_betrag->text(), QStringLiteral("+1250,50"));
    // Each digit and the comma become a word followed by a blank, so the text ends with one. The
    // sign is not spelled out.
    EXPECT_EQ(s->E_betraginbuchstaben->text(), QStringLiteral("eins zwei fünf null Komma fünf null "));
    EXPECT_EQ(s->DE_Datum->date(), QDate(2024, 3, 15));
    // The id fits a signed 64-bit integer but has more digits than a double holds exactly; a
    // detour through floating point would change its last digits.
    EXPECT_EQ(ErfassungBuchungenID, Q_INT64_C(2401000004711000017));
    EXPECT_FALSE(Frame_Spenden_Spender->BT_Spender_select->isHidden());
    EXPECT_EQ(Frame_Spenden_Spender->BT_Spender_Cancle->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(overlayPanel(), Frame_Spenden_Spender->Rect_Spender_Back);
    EXPECT_DOUBLE_EQ(SignalDeckkraft, 0.5);
    // The list shows the proposed donor first and selected.
    TListView* lv = Frame_Spenden_Spender->LV_Spender;
    // Stops the test on null, because the next line uses the pointer.
    ASSERT_NE(lv->currentItem(), nullptr);
    EXPECT_EQ(lv->currentItem()->text(), QStringLiteral("Müller, Anna"));
    // Of the four entries, one is left: the proposed name in the search box filters the list.
    EXPECT_EQ(lv->visibleItem(1), nullptr);
    EXPECT_FALSE(Form_DataCon->Qu_Help_Top.isOpen());
}

TEST(SpenderSuchwoerter, CommasBecomeBlanksAndDoubleBlanksAreHalvedOnce)
{
    // The comma becomes a blank, giving two in a row; the pair shrinks to one, and the split
    // yields two words.
    EXPECT_EQ(SpenderSuchwoerter(QStringLiteral("Müller, Anna")), (QStringList{"Müller", "Anna"}));
    // Three blanks hold one pair, so two remain and the split leaves an empty word between them.
    // Callers must expect empty words.
    EXPECT_EQ(SpenderSuchwoerter(QStringLiteral("A   B")), (QStringList{"A", "", "B"}));
    // Empty input gives an empty list, not a list with one empty word as a plain split would.
    EXPECT_EQ(SpenderSuchwoerter(QString()), QStringList());
    EXPECT_EQ(SpenderSuchwoerter(QStringLiteral(" ")), (QStringList{"", ""}));
}

} // namespace
