// A user logged in with read rights reaches the handlers that write (by a
// key, a command or a button the read-only switch missed): each is refused
// with the rights message before any question, and neither the database
// nor the club's files change. A writer still writes.

#include "test_verein_fixture.h"

#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Sys_Meldung_Form.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

// Calls handlers that write directly, so that a greyed button cannot hide a missing check, and
// compares what a reader and a writer achieve with them. NurLesen carries the right: 2 for a
// writer, 1 for a reader. The table of cases goes through alsLeser, which prepares as a writer,
// switches to the reader, takes snapshots of database and files, fires the handler and compares. A
// second test reads the widgets after the read-only switch; a third runs some of the same handlers
// as a writer and queries the result. The text below is compared word for word with the refusal
// shown.
const QString Schreibrechte = QStringLiteral(
    "Für diese Funktion benötigen Sie Schreibrechte.\r\rSie können diese Funktion nicht aufrufen, da Sie sich mit "
    "Leserechten angemeldet haben.");

// The table fills these members by position. A case that sets still but needs no preparation must
// therefore pass {} for vorbereiten, as the EÜR cases do. Where the last two are left out, they
// are an empty function and false, so the case runs unprepared and expects the refusal message.
struct Fall {
    const char* name;
    std::function<void()> ausloesen;
    // Run with write rights before: what the function would change.
    std::function<void()> vorbereiten = {};
    // A setting a reader may change for the view: no message, nothing kept.
    bool still = false;
};

// Within one test the cases share the database and the global frames, so what a preparation writes
// or selects is still there for the cases after it. That is why alsLeser takes its snapshots anew
// for each case and does not compare with the state left by SetUp.
class LesezugriffTest : public MustervereinTest {
protected:
    void SetUp() override
    {
        MustervereinTest::SetUp();
        // SetUp itself works as a writer. The reader's right is set later, by alsLeser or by the
        // test of the switch, once the data to be protected exists.
        NurLesen = 2;
        OnlineModus = 2;
        // Must come before the insert below, which binds this value as fin_kto_id. The bank line
        // then belongs to the account that is current while the bank handlers run.
        AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
        // A bank line not yet reconciled and one cost centre with a booking
        // of its own: what the bank and cost functions would change.
        db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, "
                                 "betrag, auftraggeber, empfaenger, verwendungszweck, status) values (?, 1, ?, ?, "
                                 "'2023-03-01', 25.0, 'X', 'Stadtwerke', 'Strom', null)"),
                  {Form_DataCon->GetBuchungenID(1), Periode2023, AktFinanzkontoID});
        // The row's id comes from the same call as AktKstID below, so the current cost centre is
        // this one. Number 10 is also what the case for deleting a cost centre searches for in its
        // grid.
        db().exec(QStringLiteral("insert into kstplan (kstnummer, vereinsstamm_id, id, kstbezeichnung) values (10, ?, ?, "
                                 "'Jugend')"),
                  {Periode2023, Form_DataCon->GetKstID(10)});
        AktKstID = Form_DataCon->GetKstID(10);
        // The document cases call this frame directly and use it as parent for two more frames, so
        // it has to exist before they run. It is created only when the pointer is empty and hidden
        // at once, as no test needs to see it.
        if (!Frame_Doku_Master) {
            Frame_Doku_Master = new TFrame_Doku_Master(Frame_Buch_Master);
            Frame_Doku_Master->hide();
        }
        // Drops messages collected while the club was being loaded, so that a test starts with an
        // empty list.
        env->messages().texts.clear();
    }

    // The old generation's backup with one donor and no inventory.
    QString altsicherung()
    {
        // The name is fixed, so a second call in the same test writes the same file again with the
        // same content. The file is closed when f goes out of scope, before the caller can use the
        // returned path.
        const QString pfad = ordner.path() + QStringLiteral("/alt.xml");
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        // The donor refers to address 7, which is given further down as street Ring and number 3.
        // The writer's test relies on this link: it looks for Musterfrau with strasse = 'Ring 3',
        // the two address fields joined by a blank.
        f.write(QStringLiteral("<Datensicherung><Stammdaten><IProzent>100</IProzent><VProzent>0</VProzent><ZProzent>0"
                               "</ZProzent></Stammdaten><InventarKontos></InventarKontos><Inventars></Inventars>"
                               "<Spenders><Spender><NameVorsatz></NameVorsatz><Vorname>Erika</Vorname><Name>Musterfrau"
                               "</Name><AddressID>7</AddressID></Spender></Spenders><Adresses><Address><ID>7</ID>"
                               "<Strasse>Ring</Strasse><HauseNummer>3</HauseNummer><PLZ>20095</PLZ><Ort>Hamburg</Ort>"
                               "</Address></Adresses></Datensicherung>")
                    .toUtf8());
        return pfad;
    }

    // Every file of the data folder but the database, with its content.
    QStringList dateien()
    {
        QStringList stand;
        const QString wurzel = env->dataFolder();
        // The database is left out here because dump() compares its content. The test is on the
        // beginning of the name, so companion files go too: with a database called x.db, a file
        // x.db-journal would be skipped as well.
        const QString datenbank = QFileInfo(env->databaseFile()).fileName();
        // Hidden files and subfolders are included, since a handler could leave something there
        // too.
        QDirIterator it(wurzel, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pfad = it.next();
            if (QFileInfo(pfad).fileName().startsWith(datenbank))
                continue;
            QFile f(pfad);
            f.open(QIODevice::ReadOnly);
            // An entry is the path below the data folder, a blank and the MD5 of the content in
            // hex. A new, removed, renamed or altered file therefore changes the list, while a
            // file merely rewritten with the same bytes does not.
            stand << pfad.mid(wurzel.size()) + u' '
                    + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
        }
        // QDirIterator promises no order. Without sorting, two runs over the same files could give
        // lists that differ.
        stand.sort();
        return stand;
    }

    // Runs the function as a reader would, with every question answered
    // Yes and every file dialog given a real file, so that a missing check
    // would write.
    void alsLeser(const Fall& f)
    {
        SCOPED_TRACE(f.name);
        // The preparation needs write rights because some of it goes through functions that may be
        // refused to a reader. Setting the value here also undoes the 1 left by the case before.
        NurLesen = 2;
        if (f.vorbereiten)
            f.vorbereiten();
        // The switch lies between preparation and snapshot: what the preparation wrote is already
        // part of the state before, and a difference found later comes from the handler alone.
        NurLesen = 1;
        const QStringList vorher = dump();
        const QStringList dateienVorher = dateien();
        auto& m = env->messages();
        // Messages and questions raised by the preparation are thrown away, otherwise they would
        // count against the handler.
        m.texts.clear();
        m.questions.clear();
        // Four answers are queued so that a handler which wrongly goes on can get through several
        // questions in a row instead of stopping at the first.
        m.answers.assign(4, QMessageBox::Yes);
        // The backup file is written after the list of files was taken. It lies in the test's own
        // temporary directory, so it is not expected to appear in the second list.
        env->dialogs().answers.assign(2, altsicherung());
        f.ausloesen();
        // An empty difference means that no row was added, removed or changed. The checks are
        // EXPECT, not ASSERT, so a failing case still reaches the clean-up below and the remaining
        // cases run.
        EXPECT_EQ(unterschied(vorher, dump()), "");
        EXPECT_EQ(dateien(), dateienVorher);
        // The refusal is the first and only thing the reader sees.
        EXPECT_TRUE(m.questions.empty());
        // The whole list is compared, so a second message fails the case just as a missing one
        // does. For a case marked still the list must be empty.
        EXPECT_EQ(m.texts, f.still ? QStringList() : QStringList{Schreibrechte});
        // Answers the handler did not use are removed, or they would be taken by a question in the
        // next preparation.
        m.answers.clear();
        env->dialogs().answers.clear();
    }

    // The new cost centre 55 typed into the editor, and the first bank
    // line marked in the delete list.
    static void kostenstelleEingeben()
    {
        TFrame_Kosten_Auswahl* k = Frame_Kosten_Auswahl;
        // The field is enabled by hand because this helper skips the step that opens the editor.
        // Number 55 is not the 10 inserted by SetUp, so saving it means a new row, which the
        // writer's test later finds as Senioren.
        k->EditKst->setEnabled(true);
        k->EditKst->setText(QStringLiteral("55"));
        k->KstBezeichnung->setText(QStringLiteral("Senioren"));
    }
    static void bankzeileMarkieren()
    {
        // The delete list has to be filled before a row can be selected. Row 0 exists because
        // SetUp inserted a bank line for the current account.
        Frame_Buch_Bank->Bildschirmbereiten_Bank_Loeschen();
        Frame_Buch_Bank->StringGrid_loesch->selectRow(0);
    }

    // Removed with its content when the fixture object is destroyed, which is after each test.
    QTemporaryDir ordner;
};

// Runs the table through alsLeser. A handler added to the program that writes needs an entry here,
// with a preparation if it would otherwise stop early for lack of a selection or an input.
TEST_F(LesezugriffTest, EveryWritingFunctionRefusesAReader)
{
    // These small functions fetch the frame when a case runs, not when the table is built. The
    // cases capture them by value, which copies no frame.
    const auto buchung = [] { return Frame_Buch_Master.get(); };
    const auto anlage = [] { return Frame_Anlage_Master.get(); };
    const auto bank = [] { return Frame_Buch_Bank.get(); };
    const auto kst = [] { return Frame_Kosten_Auswahl.get(); };
    const auto spende = [] { return Frame_Spenden_Master.get(); };
    const auto spender = [] { return Frame_Spenden_Spender.get(); };
    const auto layout = [] { return Frame_Spenden_Drucken.get(); };
    const auto jahre = [] { return Frame_Sys_Vereine_Verwalten.get(); };
    const auto sicherung = [] { return Frame_Sys_Datensicherung.get(); };
    const Fall faelle[] = {
        // backup screen: the import of the previous generation and the restore
        {"Spender und Anlagen aus alter Version", [=] { sicherung()->CB_Spender_AnlageClick(nullptr); }},
        {"Datensicherung zurückladen", [=] { sicherung()->CornerButtonHerstellenClick(nullptr); }},
        {"Buchungsperiode zurückladen",
         [=] { sicherung()->CB_Buchungsperiode_ladenClick(sicherung()->CB_Buchungsperiode_laden); }},
        {"Spender zurückladen", [=] { sicherung()->CB_Buchungsperiode_ladenClick(sicherung()->CB_Spender_laden); }},
        // booking screen
        {"Buchung manuell", [=] { buchung()->SB_Buch_ManClick(nullptr); }},
        {"Buchung aus Bankumsätzen (gleicht die Bankzeilen ab)", [=] { buchung()->SB_Buch_BankClick(nullptr); }},
        {"Konten anpassen", [=] { buchung()->SB_Konten_AnpassenClick(nullptr); }},
        {"Buchungseinstellungen", [=] { buchung()->SB_SortierenClick(nullptr); }},
        {"Bereichsverteilung", [=] { buchung()->SB_VerteilungClick(nullptr); }},
        {"Buchung ändern", [=] { buchung()->SB_Buch_aenderClick(nullptr); }},
        {"Buchung kopieren", [=] { buchung()->SB_Buch_kopierenClick(nullptr); }},
        {"Betrag splitten", [=] { buchung()->SB_Betrag_SplittenClick(nullptr); }},
        {"Buchung löschen", [=] { buchung()->SB_Buch_loeschenClick(nullptr); }},
        {"Bankzeile manuell", [=] { buchung()->SB_Bankpos_manuellClick(nullptr); }},
        {"Bankumsätze einlesen", [=] { buchung()->SB_Bank_UmsatzClick(nullptr); }},
        {"Bankumsätze löschen", [=] { buchung()->SB_Bank_loeschenClick(nullptr); }},
        {"Finanzkonto eröffnen", [] { Frame_Buch_Ktoplan->CB_Finkto_EroeffnenClick(nullptr); }},
        {"Kontenplan anpassen", [] { Frame_Buch_Ktoplan->CB_Finkto_AnapssenClick(nullptr); }},
        {"Neue Bereichsverteilung", [] { Frame_Buch_Verteilung->CB_Neue_VerteilungClick(nullptr); }},
        // bank import and its deletes
        {"Bankzeile löschen", [=] { bank()->CB_Bank_LoeschClick(nullptr); }, bankzeileMarkieren},
        {"Bankzeilen im Zeitraum löschen", [=] { bank()->CornerButton1Click(nullptr); },
         [=] { bank()->Bildschirmbereiten_Bank_Loeschen(); }},
        {"Bankumsätze übernehmen", [=] { bank()->CB_CSV_UebernehmenClick(nullptr); },
         [=] {
             // The column profile is stored first, then the columns are built from it, and only
             // then is a line pasted, so that its four fields, separated by tabs, meet columns
             // that already exist. The import then has a row it could take over.
             bank()->SpaltenProfilSpeichern(QStringLiteral("01040203"));
             bank()->SpaltenAusProfilAufbauen();
             bank()->TextEinfuegen(QStringLiteral("02.03.2023\t-12,50\tBäckerei\tBrot\r\n"));
         }},
        {"Bankdatei XML", [=] { bank()->CB_XML_Datei_BClick(nullptr); }},
        {"Bankdatei Raiffeisenbank", [=] { bank()->CB_CSV_Raiba_WClick(nullptr); }},
        {"Bankdatei Sparkasse", [=] { bank()->CB_Sparkasse_WClick(nullptr); }},
        {"Bankdatei PayPal", [=] { bank()->CB_PayPal_CSVClick(nullptr); }},
        {"Spaltenprofil speichern", [=] { bank()->CornerButtonOKClick(nullptr); }},
        {"DATEV-Beraternummer merken", [] { Frame_Buch_Journale->Edit_BeraterExit(nullptr); },
         [] { Frame_Buch_Journale->Edit_Berater->setText(QStringLiteral("12345")); }, true},
        {"DATEV-Mandantennummer merken", [] { Frame_Buch_Journale->Edit_MandantExit(nullptr); },
         [] { Frame_Buch_Journale->Edit_Mandant->setText(QStringLiteral("678")); }, true},
        // tax
        {"ELSTER-Stammdaten speichern", [] { Frame_Buch_Elster_Stammdaten->CB_Aenderung_speichernClick(); }},
        {"Letzte Meldung Sondervorauszahlung", [] { Frame_Buch_USt->CB_LetztMeldungSchreibenClick(nullptr); },
         [] { Frame_Buch_USt->Edit_LetzteMeldung->setText(QStringLiteral("100,00")); }},
        {"EÜR Kleinunternehmer", [] { Frame_Buch_EUER->RadioButton_UST_KLEINClick(nullptr); }, {}, true},
        {"EÜR Regelbesteuerung", [] { Frame_Buch_EUER->RadioButton_UST_REGELClick(nullptr); }, {}, true},
        {"EÜR Betriebsveräußerung", [] { Frame_Buch_EUER->CB_Verkauf_BetriebChange(nullptr); }, {}, true},
        {"EÜR Grundstücksveräußerung", [] { Frame_Buch_EUER->CB_Verkauf_GrundstueckChange(nullptr); }, {}, true},
        // assets
        {"Anlage anlegen", [=] { anlage()->SB_Anlage_AnlegenClick(nullptr); }},
        {"Anlage ändern", [=] { anlage()->SB_Anlage_AendernClick(nullptr); }},
        {"Eröffnung korrigieren", [=] { anlage()->SB_Eroeffnung_KorregClick(nullptr); }},
        {"Afa manuell", [=] { anlage()->SB_Manuel_AfaClick(nullptr); }},
        {"Sonderabschreibung", [=] { anlage()->SB_Sonder_AfaClick(nullptr); }},
        {"Abgang", [=] { anlage()->SB_AbgangClick(nullptr); }},
        {"Umbuchen", [=] { anlage()->SB_UmbuchenClick(nullptr); }},
        {"Alte Anlage anlegen", [] { Frame_Anlage_Uebersicht->CB_AlteAnlageClick(nullptr); }},
        // costs
        {"Kostenstellen bearbeiten", [=] { kst()->CB_KSt_bearbeitenClick(nullptr); }},
        {"Kostenstelle speichern", [=] { kst()->CB_Kst_bearb_SpeichernClick(nullptr); }, kostenstelleEingeben},
        {"Kostenstelle löschen", [=] { kst()->CB_kst_loeschenClick(nullptr); },
         [=] {
             // The current cost centre is cleared before the editor opens, so the selection below
             // decides which one would be deleted.
             AktKstID = 0;
             kst()->CB_KSt_bearbeitenClick(nullptr);
             TStringGrid* g = kst()->StringGridKstbearbeiten;
             // The row is found by its number and not by position, as the order of the grid is not
             // assumed. The cell is trimmed because it may be padded.
             for (int r = 0; r < g->rowCount(); ++r)
                 if (g->cells(0, r).trimmed() == QLatin1String("10"))
                     g->selectRow(r);
         }},
        {"Kostenbuchung manuell speichern", [=] { kst()->CB_Manuell_SPeichernClick(nullptr); },
         [=] {
             // Receipt, date, amount and account are filled in so that the handler has a complete
             // entry in front of it. With empty fields it might stop for another reason than the
             // missing right.
             KstBuchungsModus = 1;
             kst()->Edit_Kst_Man_Beleg->setText(QStringLiteral("1"));
             kst()->Edit_Kst_Man_Datum->setText(QStringLiteral("15.03.2023"));
             kst()->Edit_Kst_Man_Betrag->setText(QStringLiteral("12,00"));
             kst()->Edit_Kst_Man_Kto->setText(QStringLiteral("200"));
         }},
        {"Kostenverteilung einer Finanzbuchung", [=] { kst()->CB_VerteilungSpeichernClick(nullptr); },
         [] { KstVerteilungAufrufer = 2; }},
        {"Kostenbuchung manuell", [] { Frame_Kosten_Manuell->SB_Kst_ManuellClick(nullptr); }},
        {"Budget", [] { Frame_Kosten_Manuell->SB_Kst_BudgetClick(nullptr); }},
        {"Kostenbuchung ändern", [] { Frame_Kosten_Manuell->SB_KstBuch_aendernClick(nullptr); }},
        {"Kostenbuchung löschen", [] { Frame_Kosten_Manuell->SB_KstBuch_loeschenClick(nullptr); }},
        {"Kostenzuordnung einer Finanzbuchung ändern", [] { Frame_Kosten_FinBuchung->SB_KstBuch_aendernClick(nullptr); }},
        // donations
        {"Neue Spende manuell", [=] { spende()->BT_InsertClick(nullptr); }},
        {"Spende aus Finanzbuchung", [=] { spende()->BT_KontoClick(nullptr); }},
        {"Spende speichern", [=] { spende()->BT_saveClick(nullptr); }},
        {"Spender verwalten", [=] { spende()->SB_Spender_verwaltenClick(nullptr); }},
        {"Stammdaten der Spenden", [=] { spende()->SB_STammdatenClick(nullptr); }},
        {"Spender speichern", [=] { spender()->BT_Spender_SaveClick(nullptr); },
         [=] {
             spender()->Bildschirmbereiten();
             spender()->BT_Spender_AddClick(nullptr);
             spender()->E_Spender_Name->setText(QStringLiteral("Musterfrau"));
         }},
        {"Spender löschen", [=] { spender()->BT_Spender_DeleteClick(nullptr); }},
        {"Spender aus dem KVR Tarvik", [=] { spender()->BT_Spender_TV_LadenClick(nullptr); }},
        {"Aussteller speichern", [] { Frame_Spenden_Stammdaten->BT_Stamm_SpeichernClick(nullptr); }},
        {"Layout bearbeiten", [=] { layout()->SB_Layout_bearbeitenClick(nullptr); }},
        {"Standardlayout laden", [=] { layout()->SB_Standard_LayoutClick(nullptr); }},
        {"Layout importieren", [=] { layout()->SB_importClick(nullptr); }},
        {"Layout-Designer", [] { Frame_Sys_Meldungen->CB_DesignerClick(nullptr); }},
        // documents
        {"Neuer Beleg", [] { Frame_Doku_Master->CornerButtonNeuerBelegClick(); }},
        {"Beleg bearbeiten", [] { Frame_Doku_Master->CornerButtonBelegBearbeitenClick(); }},
        {"Beleg löschen", [] { Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick(); }},
        {"Beleg wieder zuordnen", [] { Frame_Doku_Master->CornerButtonWiederZuordnenClick(); }},
        {"Belegablage konfigurieren", [] { Frame_Doku_Master->CornerButtonServerKonfigClick(); }},
        {"Beleg speichern",
         [] {
             // Creating the frame belongs to the part run as a reader, after the snapshots. If the
             // constructor wrote something, the case would fail as well.
             if (!Frame_Doku_Bearbeiten)
                 Frame_Doku_Bearbeiten = new TFrame_Doku_Bearbeiten(Frame_Doku_Master);
             Frame_Doku_Bearbeiten->ButtonOKClick();
         }},
        {"Belegablage speichern",
         [] {
             // Reuses the frame if it is already there; otherwise it is created under the document
             // frame from SetUp.
             if (!Frame_Doku_Einstellungen)
                 Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(Frame_Doku_Master);
             Frame_Doku_Einstellungen->ButtonOKClick();
         }},
        // booking years and plausibility checks
        {"Neues Buchungsjahr", [=] { jahre()->CB_Neues_JahrClick(nullptr); }},
        {"Daten aus dem Vorjahr aktualisieren", [=] { jahre()->CB_aktualisierenClick(nullptr); }},
        {"Buchungsjahr löschen", [=] { jahre()->CB_loeschenClick(nullptr); }},
        {"Buchungsjahr löschen bestätigt", [=] { jahre()->CB_OK_Buchungsjahr_loeschenClick(nullptr); },
         [=] { jahre()->Edit_Buchjahr->setText(QStringLiteral("2023")); }},
        {"Prüfung 195 deaktivieren", [] { Form_Sys_Meldungen->CB_195_deaktivierenClick(nullptr); }},
        {"Prüfung 195 aktivieren", [] { Form_Sys_Meldungen->Text1DblClick(nullptr); }},
    };
    for (const Fall& f : faelle)
        alsLeser(f);
}

// The read-only switch leaves a reader the answers of the EÜR form, the
// ELSTER master data and the club's DATEV numbers to look at, not to
// change, and greys the year panel's writing buttons; a writer gets them
// back.
TEST_F(LesezugriffTest, TheReadOnlySwitchLocksTheTaxFormsAnswersAndTheDatevNumbers)
{
    TFrame_Buch_EUER* euer = Frame_Buch_EUER;
    TFrame_Buch_Journale* journale = Frame_Buch_Journale;
    TFrame_Buch_Elster_Stammdaten* elster = Frame_Buch_Elster_Stammdaten;
    TFrame_Sys_Vereine_Verwalten* jahre = Frame_Sys_Vereine_Verwalten;
    // Widgets that must be disabled for a reader. isEnabled() in Qt is also false when a parent is
    // disabled, so the check covers what the user can really operate.
    const QList<QWidget*> antworten = {euer->RadioButton_UST_REGEL, euer->RadioButton_UST_KLEIN,
                                       euer->CB_Verkauf_Betrieb, euer->CB_Verkauf_Grundstueck,
                                       elster->CB_Aenderung_speichern, elster->BT_Steuernummer_Erstellen,
                                       elster->BT_Zertladen, elster->CB_EL_STAMM_BuLand, elster->CB_EL_STAMM_Finanzamt,
                                       elster->RB_EL_Ubermittel_U, elster->RB_EL_Ubermittel_B, elster->CB_Rechtsform,
                                       elster->CB_Einkunftsart, elster->CB_Betriebsinhaber, jahre->CB_Verein_loeschen,
                                       jahre->CB_USt_Einstell, jahre->CB_loeschen};
    // Text fields are checked for read-only instead of disabled: their content can still be
    // selected and copied.
    QList<TEdit*> felder = {journale->Edit_Berater, journale->Edit_Mandant, elster->ED_EL_NoSteuNum,
                            elster->ED_EL_U_Strasse, elster->ED_EL_B_Email, elster->Edit_Art_Betrieb};
    // The checks only read: a reader may run them.
    const QList<QWidget*> pruefungen = {elster->CB_STamm_Check, elster->CB_EUER_Pruefen, elster->CB_Aenderung_Abbrechen};
    // Reader, writer, reader: the second round shows that the locks are lifted again, the third
    // that they come back after a writer has used the same widgets.
    for (const int recht : {1, 2, 1}) {
        SCOPED_TRACE(recht);
        NurLesen = recht;
        // Must follow the assignment of NurLesen, so that the widgets are set for the right of
        // this round.
        Form_DataCon->CallSubroutine(10700);
        // Opened as the VAT screen opens it: the sheet keeps what the switch set.
        elster->Bildschirmbereiten_ElsterStamm();
        // One comparison checks both directions: for 1 the widget must be disabled, for 2 it must
        // be enabled.
        for (QWidget* w : antworten)
            EXPECT_EQ(w->isEnabled(), recht == 2) << w->objectName().toStdString();
        for (TEdit* e : felder)
            EXPECT_EQ(e->isReadOnly(), recht == 1) << e->objectName().toStdString();
        for (QWidget* w : pruefungen)
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }
}

// The counterpart of the refusal test: a handler that did nothing for anybody would pass there but
// fail here. Each case performs one action and then reads a single value from the database.
TEST_F(LesezugriffTest, AWriterStillWrites)
{
    // The expected value is a QVariant because some queries count rows and others return text.
    const struct {
        const char* name;
        std::function<void()> ausfuehren;
        QString abfrage;
        QVariant erwartet;
    } faelle[] = {
        {"Spender aus alter Version",
         [this] {
             // The path must be queued before the click, since the handler takes it from the file
             // dialog while it runs.
             env->dialogs().answers.push_back(altsicherung());
             Frame_Sys_Datensicherung->CB_Spender_AnlageClick(nullptr);
         },
         QStringLiteral("select count(*) from spender where nachname = 'Musterfrau' and strasse = 'Ring 3'"), 1},
        {"Bankzeile löschen",
         [] {
             // SetUp inserted one bank line, and after deleting the marked one the count must be
             // 0.
             bankzeileMarkieren();
             Frame_Buch_Bank->CB_Bank_LoeschClick(nullptr);
         },
         QStringLiteral("select count(*) from bankdaten"), 0},
        {"Kostenstelle speichern",
         [] {
             kostenstelleEingeben();
             Frame_Kosten_Auswahl->CB_Kst_bearb_SpeichernClick(nullptr);
         },
         QStringLiteral("select kstbezeichnung from kstplan where kstnummer = 55"), QStringLiteral("Senioren")},
        {"EÜR Kleinunternehmer", [] { Frame_Buch_EUER->RadioButton_UST_KLEINClick(nullptr); },
         QStringLiteral("select inhalt from sonstige_angaben where referenz = 'EL_EÜR_UST_REGEL_KLEIN'"),
         QStringLiteral("KLEIN")},
        {"DATEV-Beraternummer",
         [] {
             // Setting the text does not leave the field, so the exit handler is called by hand.
             // The reader's table has the same pair, with no message and no change.
             Frame_Buch_Journale->Edit_Berater->setText(QStringLiteral("12345"));
             Frame_Buch_Journale->Edit_BeraterExit(nullptr);
         },
         QStringLiteral("select inhalt from sonstige_angaben where referenz = 'DATEV_BERATER'"), QStringLiteral("12345")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        NurLesen = 2;
        env->messages().texts.clear();
        f.ausfuehren();
        // Only the refusal is excluded. Other messages are allowed, as a handler may report its
        // success.
        EXPECT_FALSE(env->messages().texts.contains(Schreibrechte));
        // Both sides are turned into text, so a count of 1 from the database equals the expected
        // integer 1 as "1", whatever number type the driver returns.
        EXPECT_EQ(db().scalar(f.abfrage).toString(), f.erwartet.toString());
    }
}

} // namespace
