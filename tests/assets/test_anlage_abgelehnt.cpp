// The controls of the asset ledger, its dialogs and its reports that read
// the data file, clicked while another program holds it: the one message,
// and the window and the asset worked on stay as they were. Once the lock is
// gone the same click works.

#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "BuchungsFixture.h"
#include "FremdeSperre.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Master.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <functional>
#include <vector>

namespace {

// Starts each test with two calculated assets, a cabinet written off straight-line and a mower
// written off by hand, on a booking screen that is ready for use. The helpers bring the ledger or
// a dialog to a known page, from which a test makes the one click it is about.
class AnlagenAbgelehnt : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        buchungsbildschirm();
        AktNutzer = QStringLiteral("Kassenwart");
        // The report buttons need their templates in the data folder. Without them a report would
        // fail for a reason that has nothing to do with the lock.
        const QString ziel = env->dataFolder() + QStringLiteral("Reports/");
        QDir().mkpath(ziel);
        for (const QFileInfo& f : QDir(QStringLiteral(KVR_VORLAGEN)).entryInfoList({QStringLiteral("*.fr3")}))
            QFile::copy(f.filePath(), ziel + f.fileName());
        // The two assets differ in method because manual depreciation is booked on the mower,
        // while the cabinet has its depreciation calculated.
        schrank = anlage(100000, QStringLiteral("Aktenschrank"));
        maeher = anlage(100001, QStringLiteral("Rasenmäher"), 1);
        // Calculated once here, so the rows of the engine already exist when a test takes its
        // first snapshot and do not show up later as a change made by a click.
        AlleAnlagenNeuBerechnen(AktVereinsstammID);
        // Drops whatever the preparation reported, since the tests compare the exact list of
        // messages.
        meldungenLeeren();
    }

    // An asset of the office class with its opening value, depreciated over
    // five years (methode 1 manual, 2 straight-line).
    qint64 anlage(qint64 nummer, const QString& name, int methode = 2)
    {
        // The same number and period give the same id in program code, so clicks that go by asset
        // number find this record.
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID);
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                      "anlagenklasser_id, bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, "
                                      "afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, "
                                      "nutzung_proz_w, abgang_ja_nein, geloescht_satz, erstell_zeit, erstell_user) "
                                      "values (?, ?, ?, 9910410, ?, 'Büro', '2023-01-01', 5, ?, 100, 0, 0, 0, 2, 2, "
                                      "'2024-01-01 10:00:00', 'Test')"),
                       {AktVereinsstammID, id, nummer, name, methode});
        // 2400 over five years is 480 a year. One full year, 2023, has passed since the start of
        // depreciation, which leaves the 1920 entered as opening value.
        env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                      "buchungsdatum, buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, "
                                      "geloescht) values (?, ?, '2024-01-01', 'Periodeneröffnung', 2400, 1920, 1, 2)"),
                       {AktVereinsstammID, id});
        return id;
    }

    // A live special depreciation on the asset, as an earlier change left it.
    void sonderabschreibung(qint64 anlage, const char* datum, double wert)
    {
        // Written straight into the table, past the engine, so an amount the engine would refuse
        // can be put there as well. Depreciation is passed as a negative value, and geloescht = 2
        // makes the row count as live.
        env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                      "buchungsdatum, buchungsart, wert_afa_sonder, reihenfolge, "
                                      "manuell_zaehler_verein_per, geloescht) values (?, ?, ?, 'Sonderabschreibung', "
                                      "?, 30, 1, 2)"),
                       {AktVereinsstammID, anlage, QString::fromLatin1(datum), wert});
    }

    // The ledger of the asset with no panel over it.
    static void ledgerZeigen(qint64 anlage)
    {
        // The order matters: first the overlay goes, then the global names the asset, then the
        // page opens, and last the signal has the ledger select that asset.
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        AktAnlageID = anlage;
        Form_DataCon->CallSubroutine(1201);
        ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
    }

    // The ledger's row of the kind marked.
    static void zeileMarkieren(const char* art)
    {
        // Marks the first row whose first column holds the kind, ignoring blanks around it. The
        // row has to be in the grid already, so ledgerZeigen() comes first.
        TStringGrid* g = Frame_Anlage_Master->SG_Anlag_Buchungen;
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->cells(0, z).trimmed() == QString::fromUtf8(art)) {
                g->selectRow(z);
                return;
            }
        // Reached when no row matched. FAIL() leaves this helper alone; the calling step goes on,
        // but the test is recorded as failed with the kind it was looking for.
        FAIL() << art;
    }

    // The transfer dialog opened over the cabinet's ledger, filled in.
    void umbuchungEingeben(const QString& abgang, const QString& zugang, const QString& wert)
    {
        // The dialog is opened from the cabinet's ledger even when the mower is the giving side.
        // The first two texts are asset numbers such as 100000, not ids, and the date stays as the
        // dialog presets it unless the caller changes it.
        TFrame_Anlage_Uebersicht* u = Frame_Anlage_Uebersicht;
        ledgerZeigen(schrank);
        Frame_Anlage_Master->SB_Umbuchen->click();
        tippen(u->Edit_Umbuch_Anl_Abgang, abgang);
        tippen(u->Edit_Umbuch_Anl_Zugang, zugang);
        tippen(u->Edit_Umbuch_Wert, wert);
    }

    // The correction of the cabinet's opening asked for ("Ja") and the new
    // opening typed.
    void eroeffnungKorrigieren(const QString& wert)
    {
        ledgerZeigen(schrank);
        // The answer has to be waiting before the click, because the question comes up while the
        // click is still running.
        env->messages().answers.push_back(QMessageBox::Yes);
        Frame_Anlage_Master->SB_Eroeffnung_Korreg->click();
        // An answer left over would reply to a later question, and the question itself would count
        // among the messages of the click under test. Both are cleared before the new value is
        // typed.
        env->messages().answers.clear();
        meldungenLeeren();
        alsNutzer::ersetzen(Frame_Anlage_Buchungen->Edit_Periode_Eroeffnung, wert);
    }

    // The globals that decide which asset and which mode the next click works with, as texts that
    // can be compared. They can change without a visible difference in the window, so a refused
    // click is checked against them too.
    static QStringList arbeitsstand()
    {
        return {QString::number(AktAnlageID), UebersichtModus, AuswertungModus, Frame_Anlage_Buchungen->KlassenauswahlModus};
    }

    // Ids of the cabinet and the mower, 0 until SetUp() has written the assets.
    qint64 schrank = 0;
    qint64 maeher = 0;
};

TEST_F(AnlagenAbgelehnt, EveryControlOfTheAssetScreensThatReadsTheDataFileLeavesTheWindowAsItWas)
{
    TFrame_Anlage_Master* m = Frame_Anlage_Master;
    TFrame_Anlage_Buchungen* d = Frame_Anlage_Buchungen;
    TFrame_Anlage_Uebersicht* u = Frame_Anlage_Uebersicht;
    TFrame_Anlage_Auswertungen* a = Frame_Anlage_Auswertungen;
    // The ledger of the asset with no panel over it.
    const auto ledgerVon = [&](const qint64& anlage) {
        // The asset is taken by reference and read when the step runs. The argument therefore has
        // to outlive the table of cases, as the members schrank and maeher do; a temporary would
        // be gone by then.
        return [&] {
            RechteckSignalSenden(nullptr, SignalDeckkraft);
            AktAnlageID = anlage;
            Form_DataCon->CallSubroutine(1201);
            ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
        };
    };
    const auto ledger = ledgerVon(schrank);
    // The picker over the ledger of the cabinet, the mower clicked.
    const auto zeileVon = [&](qint64 anlage) {
        // Column 9 of the picker's grid holds the asset id. Going by the id keeps the step
        // independent of how the list is sorted.
        for (int z = 0; z < u->StringGridAnlagen->rowCount(); ++z)
            if (u->StringGridAnlagen->cells(9, z).trimmed().toLongLong() == anlage)
                return z;
        // No row has this id; -1 is not a valid row, so a click there cannot hit some other asset.
        return -1;
    };
    // The ledger shows the cabinet while the mower is clicked in the picker. Taking over the
    // choice would change AktAnlageID, so a refused click that had already switched the asset
    // would be noticed.
    const auto auswahl = [&] {
        ledger();
        m->SB_Auswaehlen->click();
        alsNutzer::zeileKlicken(u->StringGridAnlagen, zeileVon(maeher));
    };
    // The ledger shows the asset chosen.
    const auto gewaehlt = [&] {
        // Three places have to agree after a successful choice: the picker is closed, the global
        // names the mower, and the ledger shows its name.
        EXPECT_EQ(overlayPanel(), nullptr);
        EXPECT_EQ(AktAnlageID, maeher);
        EXPECT_EQ(m->Edit_anl_bez1->text(), QStringLiteral("Rasenmäher"));
    };
    // Clears the overlay before the reports page opens, so that each report case starts from the
    // same picture.
    const auto berichte = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1202);
    };
    // The widget is captured by value, because the parameter no longer exists when the returned
    // check runs.
    const auto panel = [](QWidget* erwartet) { return [erwartet] { EXPECT_EQ(overlayPanel(), erwartet); }; };
    // Used for the report buttons, where this test has no further expectation about the page once
    // the click has worked.
    const auto nichts = [] {};
    // Each entry holds a name, the steps to the starting page, the click to be tried under the
    // lock, and what has to be true once the click has worked. The last argument supplies the
    // globals to compare.
    abgelehntPruefen(
        {
            {"Anlage auswählen", ledger, [&] { alsNutzer::klicken(m->SB_Auswaehlen); }, panel(u->Rect_Anlagenliste)},
            {"Anlage übernehmen", auswahl, [&] { alsNutzer::klicken(u->CB_OK); }, gewaehlt},
            {"Doppelklick auf die Anlage", auswahl,
             [&] { alsNutzer::zeileDoppelklicken(u->StringGridAnlagen, zeileVon(maeher)); }, gewaehlt},
            {"Anlage anlegen", ledger, [&] { alsNutzer::klicken(m->SB_Anlage_Anlegen); }, panel(d->Rect_Alte_Anlage)},
            {"Anlagenklasse suchen",
             [&] {
                 // The create dialog is opened as part of the preparation, since the case is about
                 // the search button inside it.
                 ledger();
                 m->SB_Anlage_Anlegen->click();
             },
             [&] { alsNutzer::klicken(d->BT_Such_AnlageKlasse); }, panel(d->Rect_Anlagenklasse)},
            {"Anlagenklasse übernehmen",
             [&] {
                 // Goes two dialogs deep and marks the first class, so that OK has a class to take
                 // over. Success means being back in the create dialog, not in the ledger.
                 ledger();
                 m->SB_Anlage_Anlegen->click();
                 d->BT_Such_AnlageKlasse->click();
                 d->StringGridAnlageKlassen->selectRow(0);
             },
             [&] { alsNutzer::klicken(d->CB_Anlag_klasse_OK); }, panel(d->Rect_Alte_Anlage)},
            {"Anlegen abbrechen",
             [&] {
                 // Cancelling also has to end in a known state: no panel over the ledger once the
                 // click has worked.
                 ledger();
                 m->SB_Anlage_Anlegen->click();
             },
             [&] { alsNutzer::klicken(d->Abbrechen_alte_Anlagen); }, panel(nullptr)},
            {"Anlage ändern", ledger, [&] { alsNutzer::klicken(m->SB_Anlage_Aendern); }, panel(d->Rect_Anlage_Aendern)},
            {"Sonderabschreibung", ledger, [&] { alsNutzer::klicken(m->SB_Sonder_Afa); }, panel(d->Rect_Sonderabschreibung)},
            {"Manuelle Abschreibung", ledgerVon(maeher), [&] { alsNutzer::klicken(m->SB_Manuel_Afa); },
             panel(d->Rect_Manuelle_Afa)},
            {"Abgang", ledger, [&] { alsNutzer::klicken(m->SB_Abgang); }, panel(d->Rect_Abgang)},
            {"Periodeneröffnung korrigieren", ledger, [&] { alsNutzer::klicken(m->SB_Eroeffnung_Korreg); },
             panel(d->Rect_PerEroeffKorrektur)},
            {"Anlagespiegel Übersicht", berichte, [&] { alsNutzer::klicken(a->SB_Spiegel_Uebersicht); }, nichts},
            {"Anlagespiegel detailliert", berichte, [&] { alsNutzer::klicken(a->SB_Spiegel_Detailiert); }, nichts},
            {"Anlagenliste", berichte, [&] { alsNutzer::klicken(a->SB_Spiegel_Anlagenliste); }, nichts},
            {"Alle Buchungen", berichte, [&] { alsNutzer::klicken(a->SB_Spiegel_Anlagenbuchungen); }, nichts},
            {"Normale Afa", berichte, [&] { alsNutzer::klicken(a->SB_AfaNormal); }, nichts},
            {"Sonder-Afa", berichte, [&] { alsNutzer::klicken(a->SB_SonderAfa); }, nichts},
            {"GWG-Afa", berichte, [&] { alsNutzer::klicken(a->SB_GWG); }, nichts},
            {"Sammelposten-Afa", berichte, [&] { alsNutzer::klicken(a->SB_Sonderposten); }, nichts},
            {"Abgänge", berichte, [&] { alsNutzer::klicken(a->SB_Abgang); }, nichts},
            {"Bericht zur markierten Anlage",
             [&] {
                 // This button works on the marked line of the asset list, so the list is produced
                 // first and its first line marked.
                 berichte();
                 a->SB_Spiegel_Anlagenliste->click();
                 a->StringGrid_KontenAuswahl->selectRow(0);
             },
             [&] { alsNutzer::klicken(a->CornerButtonMarkiertesKto_Anlag); }, nichts},
            {"Bericht über alle Anlagen",
             [&] {
                 // The list comes first here too, but no line is marked because the report covers
                 // the whole of it.
                 berichte();
                 a->SB_Spiegel_Anlagenliste->click();
             },
             [&] { alsNutzer::klicken(a->CornerButtonAlleAnlagen_anlag); }, nichts},
        },
        arbeitsstand);
}

// A club once booked a special depreciation twice: the first OK had booked
// it, then another program took the data file while the ledger was read
// again, and the dialog came back open as if nothing had been booked. Each
// click of the asset screens that writes, with the lock before each of its
// statements in turn: the one message, the assets, their rows and the
// bookings as they were, the window as it was; the click that runs whole
// counts once.
TEST_F(AnlagenAbgelehnt, AClickThatWritesAndIsInterruptedLeavesTheAssetsAndTheScreenAsTheyWere)
{
    TFrame_Anlage_Master* m = Frame_Anlage_Master;
    TFrame_Anlage_Buchungen* d = Frame_Anlage_Buchungen;
    TFrame_Anlage_Uebersicht* u = Frame_Anlage_Uebersicht;
    TFrame_Anlage_Auswertungen* a = Frame_Anlage_Auswertungen;
    // A snapshot of the tables these clicks write to. The club's own record is included because
    // the reports write their heading into it, so a refused report must leave that alone as well.
    const auto daten = [&] {
        return tabellenzeilen(env->db(), {"anlagenstammsatz", "anlagenstammsatz_historie", "anlagenbuchungen",
                                          "buchungen", "vereinsstamm"});
    };
    const auto zahl = [&](const QString& sql, const QVariantList& params) { return wert(sql, params).toInt(); };
    // Live rows of the kind on the asset.
    const auto zeilen = [&](qint64 anlage, const char* art) {
        // A deleted row is flagged and not removed, so the count is limited to live rows. It gives
        // 0 after a deletion although the row is still in the table.
        return zahl(QStringLiteral("select count(*) from anlagenbuchungen where anlagenstammsatz_id = ? and "
                                   "buchungsart = ? and geloescht = 2"),
                    {anlage, QString::fromUtf8(art)});
    };
    const auto ledgerVon = &ledgerZeigen;
    const auto imLedger = [&](qint64 anlage, const char* art) {
        // Counts the rows on the screen, whereas the lambda above counts those in the table. The
        // two together show that the click both booked and refreshed the ledger. It also checks
        // that the asset on screen is still the expected one.
        TStringGrid* g = m->SG_Anlag_Buchungen;
        int n = 0;
        for (int z = 0; z < g->rowCount(); ++z)
            n += g->cells(0, z).trimmed() == QString::fromUtf8(art);
        EXPECT_EQ(AktAnlageID, anlage);
        return n;
    };
    // Filled in by the check of the first case and read by the case that deletes the asset. The
    // steps capture it by reference, so the later one sees the id found by the earlier one.
    qint64 neue = 0;

    using Fall = AbgelehnterKlick;
    // The cases build on each other and have to stay in this order: a deletion removes what an
    // earlier case booked, and the second purchase expects the booking of the first to be there.
    // The preparation of a case opens its page again from the start, whatever the last case left
    // on screen.
    const std::vector<Fall> faelle{
        {"Neue Anlage speichern",
         [&] {
             ledgerVon(schrank);
             m->SB_Anlage_Anlegen->click();
             tippen(d->Edit_anl_bez1, QStringLiteral("Beamer"));
             tippen(d->Edit_anl_klasse, QStringLiteral("410"));
             tippen(d->Edit_Ansch_wert, QStringLiteral("1200"));
             tippen(d->Edit_afa_jahre, QStringLiteral("3"));
             // 1200 over three years is 400 a year, so 800 at the start of the period means that
             // one year has already been borne.
             tippen(d->Edit_Wert_Per_beginn, QStringLiteral("800"));
             // Whether the share can be entered depends on how the dialog is set up, so it is
             // typed just when the field has not been hidden.
             if (!d->Edit_nutzung_proz_i->isHidden())
                 tippen(d->Edit_nutzung_proz_i, QStringLiteral("100"));
         },
         [&] { alsNutzer::klicken(d->CB_OK_Alte_Analagen); },
         [&] {
             // Keeps the id for the deletion further down. The count of exactly 1 shows that the
             // interrupted attempts before it left no second asset behind.
             neue = wert(QStringLiteral("select id from anlagenstammsatz where bezeichnung1 = 'Beamer'")).toLongLong();
             EXPECT_EQ(zahl(QStringLiteral("select count(*) from anlagenstammsatz where bezeichnung1 = 'Beamer'"), {}),
                       1);
             EXPECT_EQ(overlayPanel(), nullptr);
             EXPECT_EQ(m->Edit_anl_bez1->text(), QStringLiteral("Beamer"));
             EXPECT_EQ(imLedger(neue, "Periodeneröffnung"), 1);
         }},
        {"Anlage ändern",
         [&] {
             // Changes nothing but the name, so the table and the ledger are easy to compare
             // afterwards.
             ledgerVon(schrank);
             m->SB_Anlage_Aendern->click();
             tippen(d->Edit_anl_bez1_2, QStringLiteral("Aktenschrank Archiv"));
         },
         [&] { alsNutzer::klicken(d->CB_OK_AnlageAendern); },
         [&] {
             EXPECT_EQ(wert(QStringLiteral("select bezeichnung1 from anlagenstammsatz where id = ?"), {schrank}),
                       QStringLiteral("Aktenschrank Archiv"));
             EXPECT_EQ(m->Edit_anl_bez1->text(), QStringLiteral("Aktenschrank Archiv"));
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
        {"Sonderabschreibung buchen",
         [&] {
             ledgerVon(schrank);
             m->SB_Sonder_Afa->click();
             alsNutzer::ersetzen(d->Edit_SonderAfa_Wert, QStringLiteral("100"));
         },
         [&] { alsNutzer::klicken(d->CB_SonderAfa_Klasse_OK); },
         [&] {
             // A second booking left by an interrupted attempt would make this 2. The ledger is
             // counted as well, since a correct table with an old screen would invite the user to
             // book again.
             EXPECT_EQ(zeilen(schrank, "Sonderabschreibung"), 1);
             EXPECT_EQ(imLedger(schrank, "Sonderabschreibung"), 1);
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
        {"Manuelle Abschreibung buchen",
         [&] {
             // On the mower, because it is the asset with manual depreciation.
             ledgerVon(maeher);
             m->SB_Manuel_Afa->click();
             alsNutzer::ersetzen(d->Edit_AfaManuell_Wert, QStringLiteral("200"));
         },
         [&] { alsNutzer::klicken(d->CB_AfaManuell_OK); },
         [&] {
             EXPECT_EQ(zeilen(maeher, "Abschreibung manuell"), 1);
             EXPECT_EQ(imLedger(maeher, "Abschreibung manuell"), 1);
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
        {"Abschreibung löschen",
         [&] {
             // Marks the row that the case before this one booked; without it there would be
             // nothing to delete.
             ledgerVon(maeher);
             zeileMarkieren("Abschreibung manuell");
         },
         [&] { alsNutzer::klicken(m->SB_Buch_loesch); },
         [&] {
             // No live row may be left in the table, and the ledger must have been read again so
             // that it no longer lists it.
             EXPECT_EQ(zeilen(maeher, "Abschreibung manuell"), 0);
             EXPECT_EQ(imLedger(maeher, "Abschreibung manuell"), 0);
         },
         true},
        {"Umbuchung buchen",
         [&] {
             // Moves 100 from the cabinet to the mower, with the date set to 1 March 2024.
             umbuchungEingeben(QStringLiteral("100000"), QStringLiteral("100001"), QStringLiteral("100,00"));
             u->DateEdit_Umbuch->setDate(QDate(2024, 3, 1));
         },
         [&] { alsNutzer::klicken(u->CB_umbuch_OK); },
         [&] {
             // A transfer is a pair of rows, one on each asset. One without the other would change
             // the total value of the assets, so both are counted.
             EXPECT_EQ(zeilen(schrank, "Umbuchung"), 1);
             EXPECT_EQ(zeilen(maeher, "Umbuchung"), 1);
             EXPECT_EQ(imLedger(schrank, "Umbuchung"), 1);
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
        {"Umbuchung löschen",
         [&] {
             // Deleted from the cabinet's side alone; the partner row on the mower has to go with
             // it.
             ledgerVon(schrank);
             zeileMarkieren("Umbuchung");
         },
         [&] { alsNutzer::klicken(m->SB_Buch_loesch); },
         [&] {
             EXPECT_EQ(zeilen(schrank, "Umbuchung"), 0);
             EXPECT_EQ(zeilen(maeher, "Umbuchung"), 0);
             EXPECT_EQ(imLedger(schrank, "Umbuchung"), 0);
         },
         true},
        {"Eröffnung korrigieren", [&] { eroeffnungKorrigieren(QStringLiteral("1900")); },
         [&] { alsNutzer::klicken(d->CB_Periode_OK); },
         [&] {
             // Looks for the new value first. The next check counts all live openings, so the old
             // one with 1920 must no longer be live, or there would be two.
             EXPECT_EQ(zahl(QStringLiteral("select count(*) from anlagenbuchungen where anlagenstammsatz_id = ? and "
                                           "buchungsart = 'Periodeneröffnung' and geloescht = 2 and wert_wj_begin = "
                                           "1900"),
                            {schrank}),
                       1);
             EXPECT_EQ(zeilen(schrank, "Periodeneröffnung"), 1);
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
        {"Abgang", [&] { ledgerVon(maeher); }, [&] { alsNutzer::klicken(m->SB_Abgang); },
         [&] { EXPECT_EQ(overlayPanel(), d->Rect_Abgang); }},
        {"Abgang buchen",
         [&] {
             // The dialog is confirmed with its preset values, so no field is typed here.
             ledgerVon(maeher);
             m->SB_Abgang->click();
         },
         [&] { alsNutzer::klicken(d->CB_OK_Abgang); },
         [&] {
             // One click touches a ledger row and the flag in the master record, and the screen
             // repeats both in its grid and its check box. All four are checked, so that a
             // half-finished disposal cannot pass.
             EXPECT_EQ(zeilen(maeher, "Abgang"), 1);
             EXPECT_EQ(wert(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {maeher}).toInt(),
                       1);
             EXPECT_EQ(imLedger(maeher, "Abgang"), 1);
             EXPECT_TRUE(m->CB_Abgang->isChecked());
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
        {"Abgang löschen",
         [&] {
             ledgerVon(maeher);
             zeileMarkieren("Abgang");
         },
         [&] { alsNutzer::klicken(m->SB_Buch_loesch); },
         [&] {
             // The mirror image of the booking: the row is no longer live, the flag is back to 2,
             // and grid and check box follow.
             EXPECT_EQ(zeilen(maeher, "Abgang"), 0);
             EXPECT_EQ(wert(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {maeher}).toInt(),
                       2);
             EXPECT_EQ(imLedger(maeher, "Abgang"), 0);
             EXPECT_FALSE(m->CB_Abgang->isChecked());
         },
         true},
        {"Anlage löschen", [&] { ledgerVon(neue); }, [&] { alsNutzer::klicken(m->SB_loeschen); },
         [&] {
             // The asset is flagged and its record stays in the table. Since it can no longer be
             // shown, AktAnlageID goes to 0, meaning that no asset is chosen, and the user gets
             // exactly one message.
             EXPECT_EQ(wert(QStringLiteral("select geloescht_satz from anlagenstammsatz where id = ?"), {neue}).toInt(),
                       1);
             EXPECT_EQ(AktAnlageID, 0);
             EXPECT_EQ(env->messages().messagesShown, QStringList{QStringLiteral("Die Anlage wurde erfolgreich gelöscht.")});
         },
         true, true},
        // The reports write the period they cover into the club's heading.
        {"Anlagespiegel Übersicht",
         [&] {
             RechteckSignalSenden(nullptr, SignalDeckkraft);
             Form_DataCon->CallSubroutine(1202);
         },
         [&] { alsNutzer::klicken(a->SB_Spiegel_Uebersicht); },
         [&] {
             // The heading is the first and last day of the period in German date format.
             EXPECT_EQ(wert(QStringLiteral("select datum_info_von_bis from vereinsstamm where id = ?"),
                            {AktVereinsstammID})
                           .toString(),
                       QStringLiteral("01.01.2024 - 31.12.2024"));
         }},
        {"Bericht zur markierten Anlage",
         [&] {
             RechteckSignalSenden(nullptr, SignalDeckkraft);
             Form_DataCon->CallSubroutine(1202);
             a->SB_Spiegel_Anlagenliste->click();
             // The reports run before this one have already written the heading. It is emptied
             // after the list is made and before the click, so the expected text can come from
             // this report alone.
             env->db().exec(QStringLiteral("update vereinsstamm set datum_info_von_bis = null where id = ?"),
                            {AktVereinsstammID});
             a->StringGrid_KontenAuswahl->selectRow(0);
         },
         [&] { alsNutzer::klicken(a->CornerButtonMarkiertesKto_Anlag); },
         [&] {
             EXPECT_EQ(wert(QStringLiteral("select datum_info_von_bis from vereinsstamm where id = ?"),
                            {AktVereinsstammID})
                           .toString(),
                       QStringLiteral("01.01.2024 - 31.12.2024"));
         }},
        // A purchase on the asset-addition account, taken over as a new
        // asset or as an addition to one: the booking, the asset and its
        // addition count together.
        {"Neue Anlage aus der Buchung",
         [&] {
             // The purchase is handed over from the booking screen, so that page is opened first.
             // Name, class and years are typed here; the amount is not, as it belongs to the
             // booking.
             RechteckSignalSenden(nullptr, SignalDeckkraft);
             Form_DataCon->CallSubroutine(1101);
             anlagenkaufUebergeben();
             tippen(d->Edit_anl_bez1, QStringLiteral("Beamer Vereinsheim"));
             tippen(d->Edit_anl_klasse, QStringLiteral("410"));
             tippen(d->Edit_afa_jahre, QStringLiteral("3"));
         },
         [&] { alsNutzer::klicken(d->CB_OK_Alte_Analagen); },
         [&] {
             // The id is looked up by name because the dialog assigns the asset its number.
             const qint64 beamer =
                 wert(QStringLiteral("select id from anlagenstammsatz where bezeichnung1 = 'Beamer Vereinsheim'"))
                     .toLongLong();
             EXPECT_EQ(zahl(QStringLiteral("select count(*) from anlagenstammsatz where bezeichnung1 = 'Beamer "
                                           "Vereinsheim'"),
                            {}),
                       1);
             // One live booking on account 990 so far. The next case books there once more and
             // expects 2.
             EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where gegenkto_ktoplan_id = ? and "
                                           "geloescht = 2"),
                            {Form_DataCon->GetKtoPlanID(990)}),
                       1);
             // buchungen_id > 0 shows that the addition is tied to the booking and was not written
             // on its own.
             EXPECT_EQ(zahl(QStringLiteral("select count(*) from anlagenbuchungen where anlagenstammsatz_id = ? and "
                                           "buchungsart = 'Zugang' and geloescht = 2 and buchungen_id > 0"),
                            {beamer}),
                       1);
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
        {"Zugang auf eine bestehende Anlage",
         [&] {
             RechteckSignalSenden(nullptr, SignalDeckkraft);
             Form_DataCon->CallSubroutine(1101);
             b->SB_Buch_ManClick(nullptr);
             tippen(b->EditDatum, QStringLiteral("16.03.2024"));
             tippen(b->EditBetrag, QStringLiteral("-238"));
             tippen(b->EditGegenkonto, QStringLiteral("990"));
             tippen(b->EditWirtschaftlichAnteil, QStringLiteral("100"));
             // Saving a booking on this account does not finish it; the question whether it is a
             // new asset or an addition to one comes up first.
             b->SB_Buch_Speichern->click();
             // Stops this step if the question did not come up, since the clicks below would then
             // work on a panel that is not open.
             ASSERT_EQ(SignalPanel, u->Rect_Neue_Zuakt);
             // Choosing an existing asset comes before the search, because the row is then picked
             // from the grid by the id in column 9.
             u->CK_Anlage_Ueber_Bestehende->click();
             for (int z = 0; z < u->StringGridAnlagen->rowCount(); ++z)
                 if (u->StringGridAnlagen->cells(9, z).trimmed().toLongLong() == schrank)
                     u->StringGridAnlagen->selectRow(z);
         },
         [&] { alsNutzer::klicken(u->CB_OK); },
         [&] {
             // The cabinet had no addition before, so 1 is the one just taken over. In the same
             // step the account reaches 2 live bookings, one from this case and one from the case
             // before.
             EXPECT_EQ(zeilen(schrank, "Zugang"), 1);
             EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where gegenkto_ktoplan_id = ? and "
                                           "geloescht = 2"),
                            {Form_DataCon->GetKtoPlanID(990)}),
                       2);
             EXPECT_EQ(overlayPanel(), nullptr);
         }},
    };

    // The state joins what the window shows with the globals behind it, so a click that leaves the
    // page looking the same but has switched asset or mode still counts as a change.
    schreibklicksPruefen(
        faelle, {.daten = daten, .zustand = [] { return fenster() + arbeitsstand(); }, .hoechstens = 400}, false);
}

// A booking on an asset that the recalculation refuses: with the lock before
// each statement of the click in turn the one lock message, and once the
// lock is gone the one refusal, shown with the data file free; either way
// the asset's rows and the window (the dialog still open, with what was
// typed) as they were.
TEST_F(AnlagenAbgelehnt, ARefusedBookingOnAnAssetGivesOneMessageAndPutsTheDialogBack)
{
    TFrame_Anlage_Master* m = Frame_Anlage_Master;
    TFrame_Anlage_Buchungen* d = Frame_Anlage_Buchungen;
    TFrame_Anlage_Uebersicht* u = Frame_Anlage_Uebersicht;
    // The cabinet's February already bears more than its value: a special
    // depreciation once booked on it before its opening was corrected down.
    sonderabschreibung(schrank, "2024-02-01", -1900);
    // The same tables as in the test of the successful clicks, because a refusal may come after
    // part of the writing is done and must undo it wherever it happened.
    const auto daten = [&] {
        return tabellenzeilen(env->db(), {"anlagenstammsatz", "anlagenstammsatz_historie", "anlagenbuchungen",
                                          "buchungen", "vereinsstamm"});
    };
    const auto stand = [] { return fenster() + arbeitsstand(); };
    // Filled again by each case at the end of its preparation and read by the check after the
    // click.
    QStringList datenVorher;
    QStringList standVorher;
    const auto ledgerVon = &ledgerZeigen;
    // The page the click starts from, kept to compare the last round with.
    const auto merken = [&] {
        // Called as the last step of a preparation, when the fields are already typed. The text in
        // the open dialog is then part of what must still be there after the refusal.
        datenVorher = daten();
        standVorher = stand();
    };
    const auto abgelehnt = [&](const char* anlage, QWidget* dialog) {
        // The asset's name and the dialog are copied into the check, as they are parameters that
        // have gone out of scope when it runs. The rest lives in the test body and is used by
        // reference.
        return [&, anlage, dialog] {
            // The refusal names the asset by its two designations, for example "Rasenmäher /
            // Büro". Comparing the whole list also rules out a second message.
            EXPECT_EQ(env->messages().messagesShown,
                      QStringList{AssetEngine::negativMeldung(QString::fromUtf8(anlage) + QStringLiteral(" / Büro"))});
            // An answer that was not used up must not reply to a question of the next case.
            env->messages().answers.clear();
            // abweichung() gives an empty text when the two lists are equal; otherwise its text
            // shows up in the failure.
            EXPECT_EQ(abweichung(datenVorher, daten()), QString());
            EXPECT_EQ(abweichung(standVorher, stand()), QString());
            // The dialog is null for the deletion of a row, which starts from the ledger and has
            // no dialog to return to.
            EXPECT_EQ(overlayPanel(), dialog);
        };
    };

    using Fall = AbgelehnterKlick;
    const std::vector<Fall> faelle{
        {"Sonderabschreibung über dem Wert",
         [&] {
             // 5000 is far above the 1920 the mower opens the year with.
             ledgerVon(maeher);
             m->SB_Sonder_Afa->click();
             alsNutzer::ersetzen(d->Edit_SonderAfa_Wert, QStringLiteral("5000"));
             merken();
         },
         [&] { alsNutzer::klicken(d->CB_SonderAfa_Klasse_OK); }, abgelehnt("Rasenmäher", d->Rect_Sonderabschreibung), false,
         true},
        {"Abgang nach einem Monat ohne Wert",
         [&] {
             // The opening of 1920 less the special depreciation of 1900 leaves 20. A month of
             // straight-line depreciation is 2400 / 5 / 12 = 40, so by the end of February the
             // value is used up.
             ledgerVon(schrank);
             m->SB_Abgang->click();
             // 01.03.: the day typed, the separator, then the month.
             alsNutzer::klicken(d->DateEdit_abgangsdatum);
             // Home puts the cursor on the day, so typing starts at the front of the date
             // whichever part the mouse click had hit.
             alsNutzer::taste(Qt::Key_Home);
             alsNutzer::tippen(d->DateEdit_abgangsdatum, QStringLiteral("01.03"));
             // Makes sure the keys produced the intended date; with another date the refusal could
             // have a different cause.
             ASSERT_EQ(d->DateEdit_abgangsdatum->date(), QDate(2024, 3, 1));
             merken();
         },
         [&] { alsNutzer::klicken(d->CB_OK_Abgang); }, abgelehnt("Aktenschrank", d->Rect_Abgang), false, true},
        {"Eröffnung unter der Sonderabschreibung",
         [&] {
             // 1500 less the special depreciation of 1900 is already -400, before any
             // straight-line depreciation is taken off.
             eroeffnungKorrigieren(QStringLiteral("1500"));
             merken();
         },
         [&] { alsNutzer::klicken(d->CB_Periode_OK); }, abgelehnt("Aktenschrank", d->Rect_PerEroeffKorrektur), false, true},
        {"Umbuchung über dem Wert",
         [&] {
             // Here the mower gives and the cabinet receives, so the refusal has to name the mower
             // although the cabinet's ledger is the page behind the dialog.
             umbuchungEingeben(QStringLiteral("100001"), QStringLiteral("100000"), QStringLiteral("5000,00"));
             merken();
         },
         [&] { alsNutzer::klicken(u->CB_umbuch_OK); }, abgelehnt("Rasenmäher", u->Rect_Umbuchung), false, true},
        // The transfer that gave the cabinet the value its February needs.
        {"Umbuchung löschen, die die Anlage trägt",
         [&] {
             // The two rows share the transfer id 77 and add up to 0. With the extra 1000 the
             // cabinet has 1920 + 1000 - 1900 = 1020 left, enough for its depreciation. Deleting
             // the transfer takes it back to 20, which is too little.
             for (const auto& [anlage, wert] : {std::pair{schrank, 1000}, std::pair{maeher, -1000}})
                 env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                               "buchungsdatum, buchungsart, wert_umbuchung, umbuchungs_id, "
                                               "reihenfolge, manuell_zaehler_verein_per, geloescht) values (?, ?, "
                                               "'2024-01-01', 'Umbuchung', ?, 77, 10, 2, 2)"),
                                {AktVereinsstammID, anlage, wert});
             ledgerVon(schrank);
             zeileMarkieren("Umbuchung");
             // Taken with the row already marked, so the marking in the ledger is part of the
             // state that has to survive.
             merken();
         },
         [&] { alsNutzer::klicken(m->SB_Buch_loesch); }, abgelehnt("Aktenschrank", nullptr), true, true},
    };

    schreibklicksPruefen(faelle, {.daten = daten, .zustand = stand, .hoechstens = 100}, false);
}

// A change of the depreciation that the asset cannot bear: the change
// dialog closes with the asset as it was, and the refusal shows once the
// data file is free.
TEST_F(AnlagenAbgelehnt, AChangeTheAssetCannotBearIsToldOnceTheDialogHasClosed)
{
    TFrame_Anlage_Master* m = Frame_Anlage_Master;
    TFrame_Anlage_Buchungen* d = Frame_Anlage_Buchungen;
    // Borne over five years; over three the year's depreciation doubles.
    sonderabschreibung(schrank, "2024-12-31", -1400);
    // Over five years, with one gone, the 1920 spread over four years gives 480 for 2024. After
    // the 1400 on the last day 40 remain, so this calculation goes through and the test starts
    // from a valid asset.
    AlleAnlagenNeuBerechnen(AktVereinsstammID);
    const auto daten = [&] { return tabellenzeilen(env->db(), {"anlagenstammsatz", "anlagenbuchungen"}); };
    ledgerZeigen(schrank);
    alsNutzer::klicken(m->SB_Anlage_Aendern);
    ASSERT_EQ(overlayPanel(), d->Rect_Anlage_Aendern);
    // Over three years two are left, so 2024 bears 1920 / 2 = 960. Then 1920 - 960 - 1400 = -440,
    // which the engine refuses.
    alsNutzer::ersetzen(d->Edit_afa_jahre_2, QStringLiteral("3"));
    meldungenLeeren();
    // Taken after the recalculation and the typing, so the click is the single thing that could
    // make a difference.
    const QStringList vorher = daten();

    alsNutzer::klicken(d->CB_OK_AnlageAendern);

    EXPECT_EQ(env->messages().messagesShown,
              QStringList{AssetEngine::negativMeldung(QStringLiteral("Aktenschrank / Büro"))});
    // The number of years lies in the master record, so that table is compared as well: the
    // shorter period must not stay behind without its depreciation.
    EXPECT_EQ(abweichung(vorher, daten()), QString());
    EXPECT_EQ(overlayPanel(), nullptr);
}

// The purchase taken over as a new asset, its booking refused by the data
// file when it is posted from inside the asset dialog's write: one message,
// shown once that write is rolled back, and neither the asset nor the
// booking; the dialog stays open to try again.
TEST_F(AnlagenAbgelehnt, APurchaseWhoseBookingIsRefusedLeavesNoAssetAndOneMessage)
{
    TFrame_Anlage_Buchungen* d = Frame_Anlage_Buchungen;
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1101);
    // Leaves the asset dialog open with the purchase still waiting; the booking is written when
    // the dialog is confirmed.
    anlagenkaufUebergeben();
    tippen(d->Edit_anl_bez1, QStringLiteral("Beamer Vereinsheim"));
    tippen(d->Edit_anl_klasse, QStringLiteral("410"));
    tippen(d->Edit_afa_jahre, QStringLiteral("3"));
    // Clears what the way to the dialog may have reported, because the test expects exactly one
    // message from the click.
    meldungenLeeren();
    const auto daten = [&] {
        return tabellenzeilen(env->db(), {"anlagenstammsatz", "anlagenbuchungen", "buchungen"});
    };
    const QStringList vorher = daten();
    // The trigger lets reads and writes to the other tables through and fails the first insert
    // into the bookings, in the middle of the click's write. In SQLite, raise(abort) undoes just
    // the failing statement and keeps earlier ones of the same transaction. An asset already
    // written would therefore stay unless the program rolls back as a whole.
    env->db().exec(QStringLiteral("create trigger stoerung before insert on buchungen begin "
                                  "select raise(abort, 'gestört'); end"));

    alsNutzer::klicken(d->CB_OK_Alte_Analagen);

    // Has to stop the test when the count is wrong, because the next line reads the first entry of
    // the list.
    ASSERT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
    // The text of the trigger has to reach the user inside the message, so the cause is not hidden
    // behind a general wording.
    EXPECT_TRUE(env->messages().messagesShown[0].contains(QStringLiteral("gestört")))
        << env->messages().messagesShown[0].toStdString();
    // Neither asset, addition nor booking may have been kept; the three belong together and count
    // as one step.
    EXPECT_EQ(abweichung(vorher, daten()), QString());
    EXPECT_EQ(overlayPanel(), d->Rect_Alte_Anlage);
}

} // namespace
