// Pictures of the asset screens, the area-share rewrite and the booking
// settings, and PDFs of the asset reports, for a person to look at. Run with
// the folder for the pictures as KVR_ANSICHT_ORDNER; without it nothing is
// written.

#include "BuchungsFixture.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Sortierung.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class AnlagenAnsicht : public BuchungTest {
protected:
    void bild(const QString& name)
    {
        // Lets pending layout and paint events run first; otherwise the picture could still show
        // the state before the last change.
        QApplication::processEvents();
        // Grabs the whole main window, so a panel lying over the page is in the picture together
        // with what is around it.
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    void pdf(const QString& name)
    {
        // The report handlers leave their result in the shared print frame, and this exports
        // whatever is prepared there. It therefore has to be called directly after the report it
        // is meant for. With nothing prepared no file is written.
        if (auto p = Frame_Sys_Drucken_1->frxReport_Main.prepared())
            ReportExport::toPdf(*p, ordner + u'/' + name + QStringLiteral(".pdf"));
    }
    // Writes an asset bought on 1 March 2022 with its opening row for 2024. anschaffung is the
    // original cost and beginn what is left of it at the start of the year, for example 2400 and
    // 1600 for the cabinet.
    qint64 anlage(qint64 nummer, qint64 klasse, const QString& name, const QString& bez2, double anschaffung,
                  double beginn, int methode, int jahre)
    {
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID);
        // The usage is split 60 to 40 between the first and the last of the four shares, so the
        // screens have more than one share to show.
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                      "anlagenklasser_id, bezeichnung1, bezeichnung2, anschaffungsdatum, "
                                      "datum_afa_begin, afa_jahre, afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, "
                                      "nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz, erstell_zeit, "
                                      "erstell_user) values (?, ?, ?, ?, ?, ?, '2022-03-01', '2022-03-01', ?, ?, 60, 0, "
                                      "0, 40, 2, 2, '2024-01-01 10:00:00', 'Kassenwart')"),
                       {AktVereinsstammID, id, nummer, klasse, name, bez2, jahre, methode});
        // The opening row carries both amounts. Without it the asset would have no value from
        // earlier years for the calculation to start from.
        env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                      "buchungsdatum, buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, "
                                      "erstell_zeit, erstell_user, geloescht) values (?, ?, '2024-01-01', "
                                      "'Periodeneröffnung', ?, ?, 1, '2024-01-01 10:00:00', 'Kassenwart', 2)"),
                       {AktVereinsstammID, id, anschaffung, beginn});
        return id;
    }
    // Empty until the test has read the environment; bild() and pdf() both build their paths from
    // it.
    QString ordner;
};

TEST_F(AnlagenAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    // Leaves the test before a folder is made or a file copied, so an ordinary test run is
    // reported as skipped here.
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    // The templates are copied into the data folder of the test environment, where the period
    // check's template is loaded from further down. QFile::copy() does not overwrite a file that
    // is already there.
    const QString ziel = env->dataFolder() + QStringLiteral("Reports/");
    for (const QFileInfo& f : QDir(QStringLiteral(KVR_VORLAGEN)).entryInfoList({QStringLiteral("*.fr3")}))
        QFile::copy(f.filePath(), ziel + f.fileName());
    // KVR_ANSICHT_GROESSE as "1020x620" gives the window's size; 1280x800 without it.
    const QStringList groesse = qEnvironmentVariable("KVR_ANSICHT_GROESSE", QStringLiteral("1280x800")).split(u'x');
    // Index 0 is the width and index 1 the height. A value without an "x" has no second part, and
    // its height becomes 0.
    Form_Master->resize(groesse.value(0).toInt(), groesse.value(1).toInt());
    Form_Master->show();
    buchungsbildschirm();
    AktNutzer = QStringLiteral("Kassenwart");

    // The four assets come from four different classes, so that lists and reports show several
    // groups. The first three are written off straight-line; the plot of land has method 3 with 0
    // years and so keeps its 50000.
    const qint64 schrank = anlage(100000, 9910410, QStringLiteral("Aktenschrank"), QStringLiteral("Geschäftsstelle"),
                                  2400, 1600, 2, 6);
    anlage(100001, 9910400, QStringLiteral("Vereinsbus"), QStringLiteral("VW T6"), 36000, 24000, 2, 6);
    anlage(100002, 9910420, QStringLiteral("Rasenmäher"), QStringLiteral("Sportplatz"), 3000, 1200, 2, 5);
    anlage(100003, 9910100, QStringLiteral("Grundstück"), QStringLiteral("Vereinsheim"), 50000, 50000, 3, 0);
    // Calculates the whole club first, then notes the special depreciation and recalculates just
    // the cabinet, so that its ledger includes the extra row. The 200 is negative because it
    // lowers the asset's value.
    AlleAnlagenNeuBerechnen(AktVereinsstammID);
    SonderabschreibungVormerken(schrank, QStringLiteral("Wasserschaden"), QDate(2024, 6, 1), Money::fromUnits(-200));
    AnlageNeuBerechnen(schrank, 0, 1);

    // The ledger with an asset and its rows.
    AktAnlageID = schrank;
    // The asset has to be named in AktAnlageID before the signal asks the ledger to select it.
    Form_DataCon->CallSubroutine(1201);
    ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
    bild(QStringLiteral("1_anlage_uebersicht"));

    // Each dialog as it opens and again after its help button was pressed.
    TFrame_Anlage_Buchungen* d = Frame_Anlage_Buchungen;
    // One call makes two pictures: "5_sonderafa" gives 5_sonderafa.png and
    // 5_sonderafa_hilfe_umgeschaltet.png. The panel has to be on show before the first picture,
    // and the caller has to have filled it by then.
    const auto dialog = [&](const QString& name, QWidget* panel, TSpeedButton* hilfe) {
        RechteckSignalSenden(panel, 0.5);
        bild(name);
        hilfe->click();
        bild(name + QStringLiteral("_hilfe_umgeschaltet"));
    };
    // Switched on before the dialogs are prepared, so the series starts with the help shown.
    HilfeAn = true;
    d->BildschirmbereitenAlteAnlage();
    dialog(QStringLiteral("2_alte_anlage"), d->Rect_Alte_Anlage, d->SB_Help_Anl_Manual);
    // An addition uses the same panel as an existing asset, but arrives with amount, shares and
    // date filled in and has a help button of its own. Hence the second pair of pictures of
    // Rect_Alte_Anlage.
    d->BilschirmBereiten_NeueAnlage(Money::fromUnits(1190), QStringLiteral("50,00"), QStringLiteral("50,00"),
                                    QStringLiteral("0,00"), QStringLiteral("0,00"), QDate(2024, 5, 1));
    dialog(QStringLiteral("2b_zugang_anlage"), d->Rect_Alte_Anlage, d->SB_Help_Anl_Zugang);
    // The create dialog in the other chart modes: W beside I (2), the area code (5).
    const int modusVorher = AnzahlVerBereiche;
    // The mode is a global, so it is set before the dialog is prepared again, and the earlier
    // value is put back after the loop for the dialogs that follow.
    for (const int modus : {2, 5}) {
        AnzahlVerBereiche = modus;
        d->BildschirmbereitenAlteAnlage();
        RechteckSignalSenden(d->Rect_Alte_Anlage, 0.5);
        bild(QStringLiteral("2c_alte_anlage_modus_%1").arg(modus));
    }
    AnzahlVerBereiche = modusVorher;
    d->Bildschrim_Bereiten_Anlage_aendern();
    dialog(QStringLiteral("3_anlage_aendern"), d->Rect_Anlage_Aendern, d->SB_ANlage_Aendern);
    // The class search opens from the change dialog and brings up its own panel, so no signal is
    // sent for it here.
    d->BT_Such_AnlageKlasseClick(nullptr);
    bild(QStringLiteral("4_anlageklassen"));
    d->BildschirmbereitenSonderAfa();
    dialog(QStringLiteral("5_sonderafa"), d->Rect_Sonderabschreibung, d->SB_Help_SonderAfa);
    d->BildschirmbereitenAfaManuell();
    dialog(QStringLiteral("6_manuelle_afa"), d->Rect_Manuelle_Afa, d->SB_Help_Manuelle_Afa);
    d->BildschirmbereitenAbgang();
    dialog(QStringLiteral("7_abgang"), d->Rect_Abgang, d->SB_Help_Abgang);
    d->Bildschirmbereiten_PeriodenEroeffnung();
    dialog(QStringLiteral("8_eroeffnung"), d->Rect_PerEroeffKorrektur, d->SB_Korr_Per);
    // Sending no panel clears the overlay, so the next screen does not start with the last dialog
    // still on top.
    RechteckSignalSenden(nullptr, 0.5);

    TFrame_Anlage_Uebersicht* u = Frame_Anlage_Uebersicht;
    // The mode is set before the screen is prepared, as the preparation takes no argument that
    // could carry it.
    UebersichtModus = QStringLiteral("Bearbeiten");
    u->BildschirmBereitenUebersicht();
    RechteckSignalSenden(u->Rect_Anlagenliste, 0.5);
    bild(QStringLiteral("9_auswahl"));
    u->Bildschirmbereiten_Umbuchung();
    RechteckSignalSenden(u->Rect_Umbuchung, 0.5);
    bild(QStringLiteral("10_umbuchung"));
    RechteckSignalSenden(nullptr, 0.5);

    // The reports.
    TFrame_Anlage_Auswertungen* a = Frame_Anlage_Auswertungen;
    // The handlers are called directly with no sender. Each pair below is a report followed at
    // once by its export, before the next report takes its place in the print frame.
    a->SB_Spiegel_UebersichtClick(nullptr);
    pdf(QStringLiteral("r1_spiegel_uebersicht"));
    a->SB_Spiegel_DetailiertClick(nullptr);
    pdf(QStringLiteral("r2_spiegel_detail"));
    // Mode 5 and the table for it have to be ready before the depreciation report runs. The list
    // after it is made in mode 4.
    AnzahlVerBereiche = 5;
    AnlagenbuchungenAuswSKR42Anlegen();
    a->SB_AfaNormalClick(nullptr);
    pdf(QStringLiteral("r3_afa_normal_skr42"));
    AnzahlVerBereiche = 4;
    a->SB_Spiegel_AnlagenlisteClick(nullptr);
    pdf(QStringLiteral("r4_liste_kvr4"));
    Form_DataCon->CallSubroutine(1202);
    bild(QStringLiteral("11_auswertungen"));
    // The period check's report.
    env->db().exec(QStringLiteral("create table tmp_anlage_periode_check as select 100000 as anlagennummer, "
                                  "'Aktenschrank' as bezeichnung1, 'Geschäftsstelle' as bezeichnung2, 1600.0 as "
                                  "wert_vorjahr, 1500.0 as wert_folgejahr, 100.0 as wert_differenz"));
    // The query is closed before it gets new SQL and opened again before the template is prepared,
    // so the report finds its data. That is the single row written above, with 1600 in the one
    // year against 1500 in the next and a difference of 100.
    Frame_Sys_Drucken_1->Qu_frei.close();
    Frame_Sys_Drucken_1->Qu_frei.setSql(QStringLiteral("select * from tmp_anlage_periode_check"));
    Frame_Sys_Drucken_1->Qu_frei.open();
    Frame_Sys_Drucken_1->frxReport_Main.loadFromFile(ziel + QStringLiteral("Anlagen_Perioden_Fehler.fr3"));
    Frame_Sys_Drucken_1->frxReport_Main.prepareReport();
    pdf(QStringLiteral("r5_perioden_fehler"));

    // The area-share rewrite and the settings.
    Form_DataCon->CallSubroutine(1101);
    // Takes the lowest account number whose class allows the shares to be changed and which has no
    // special function, whether that is stored as NULL or as an empty text.
    const int konto = wert(QStringLiteral("select ktoplan.ktonummer from ktoplan inner join kontenklassen on "
                                          "ktoplan.kontenklassen_id = kontenklassen.id where "
                                          "kontenklassen.ivwz_aenderbar = 1 and (ktoplan.sonderfunktion is null or "
                                          "ktoplan.sonderfunktion = '') and ktoplan.vereinsstamm_id = ? order by "
                                          "ktoplan.ktonummer limit 1"),
                          {AktVereinsstammID})
                          .toInt();
    // Two bookings on that account give the rewrite something to list. The higher number has the
    // earlier date, so order by number and order by date can be told apart.
    buchungSchreiben(10, 7, QStringLiteral("2024-03-01"), -100, konto);
    buchungSchreiben(11, 8, QStringLiteral("2024-02-01"), -50, konto);
    // The panel is shown just when the preparation reports success; the picture is taken either
    // way.
    if (Frame_Buch_Verteilung->Bildschirmbereiten_Sachkonten())
        RechteckSignalSenden(Frame_Buch_Verteilung->Rect_SachAuswahl, 0.5);
    bild(QStringLiteral("12_verteilung_konten"));
    Frame_Buch_Verteilung->Bildschirmbereiten_Verteilen(Form_DataCon->GetKtoPlanID(konto));
    // Ticks the first booking so the picture shows a chosen row. Row 0 exists because of the two
    // bookings written above.
    Frame_Buch_Verteilung->StringGridBuchungen->item(0, 0)->setCheckState(Qt::Checked);
    bild(QStringLiteral("13_verteilung_buchungen"));
    Frame_Buch_Sortierung->Bildschirmbereiten_Sortieren();
    RechteckSignalSenden(Frame_Buch_Sortierung->Rect_Buch_Einstellungen, 0.5);
    // The tab is switched after the panel is shown, so the picture has this tab and not the one
    // the panel opens with.
    Frame_Buch_Sortierung->TabControl->setActiveTab(Frame_Buch_Sortierung->TI_USt);
    bild(QStringLiteral("14_einstellungen"));
}

} // namespace
