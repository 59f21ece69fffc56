// The export panels of the journals screen: the DATEV booking batch with its
// report for the tax adviser, the tax-audit file for the tax office and the
// copy of the journal to the clipboard.

#include "evaluation/Unit_Buch_Journale.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_DATEV.h"
#include "evaluation/Unit_Buch_Exports.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/report/Report.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"

namespace buch_journale_export_detail {

// The caller fixes both position and height; nothing grows with the text here. The DATEV panel
// passes heights that fit its wording, while the export panel passes 20 as a placeholder and
// resizes afterwards by heightForWidth.
TText* infoText(QWidget* parent, const char* name, const char* text, int y, int hoehe, bool fett = false)
{
    auto* t = makeControl<TText>(parent, name, QString::fromUtf8(text));
    t->setWordWrap(true);
    t->setGeometry(12, y, 326, hoehe);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (fett) {
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
    }
    return t;
}

// Buttons are 34 high here. CB_GDPDU is made with this height too, but PruefungsPanelsAnlegen
// later sets its geometry again with a height of 32.
TCornerButton* knopf(QWidget* parent, const char* name, const char* text, int y)
{
    auto* k = makeControl<TCornerButton>(parent, name, QString::fromUtf8(text));
    k->setGeometry(12, y, 326, 34);
    return k;
}

// A run that fails on writing says why; the file keeps its former content.
template <class F>
bool dateiSchreibenMitMeldung(F schreiben)
{
    // Only AppError is turned into a message; other exceptions pass through to the caller. Since
    // the message has already been shown when false comes back, callers just stop and add no text
    // of their own.
    try {
        schreiben();
        return true;
    } catch (const AppError& e) {
        showMessage(e.text());
        return false;
    }
}

// The numbers are stored per club under these two keys. SB_Datev_1Click reads with them and the
// two exit handlers write with them, so a changed key would make the numbers already stored
// disappear from the fields.
const char* const kDatevBerater = "DATEV_BERATER";
const char* const kDatevMandant = "DATEV_MANDANT";

} // namespace buch_journale_export_detail

// Must run before PruefungsPanelsAnlegen, which moves the CB_GDPDU created here. The Rect_ panels
// and the buttons SB_Datev_1 and SB_Export have to exist already, because they are used as parents
// and click sources.
void TFrame_Buch_Journale::ExportPanelsAufbauen()
{
    namespace d = buch_journale_export_detail;
    // ---- DATEV
    auto* datevTitel = makeHeading(Rect_DATEV, "Text_DATEV_Titel", QStringLiteral("DATEV Export"), 14);
    datevTitel->setGeometry(12, 8, 326, 26);
    d::infoText(Rect_DATEV, "Text_DATEV_Info1",
                "Im folgenden finden Sie eine Funktion, über die Sie Ihre Buchungsdaten im DATEV Format exportieren "
                "können. Zur Erstellung der Exportdatei müssen die Mandantennummer und die Beraternummer angegeben werden. "
                "Beide Informationen erhalten Sie von Ihrem Steuerberater.",
                40, 96);
    auto label = [](QWidget* p, const char* name, const char* text, int y) {
        auto* t = makeControl<TText>(p, name, QString::fromUtf8(text));
        t->setGeometry(12, y, 142, 26);
        return t;
    };
    label(Rect_DATEV, "Text_Berater", "Beraternummer", 142);
    Edit_Berater = makeControl<TEdit>(Rect_DATEV, "Edit_Berater");
    Edit_Berater->setGeometry(160, 142, 150, 26);
    Edit_Berater->setFilterChar(QStringLiteral("0123456789"));
    label(Rect_DATEV, "Text_Mandant", "Mandantennummer", 174);
    Edit_Mandant = makeControl<TEdit>(Rect_DATEV, "Edit_Mandant");
    Edit_Mandant->setGeometry(160, 174, 150, 26);
    Edit_Mandant->setFilterChar(QStringLiteral("0123456789"));
    d::infoText(Rect_DATEV, "Text_DATEV_Info2",
                "Außerdem sollten Sie den Zeitraum festlegen, für den die Daten exportiert werden sollen.", 214, 40);
    label(Rect_DATEV, "Text_Datev_start", "Buchungen vom:", 258);
    DateEdit_Datev_start = makeControl<TDateEdit>(Rect_DATEV, "DateEdit_Datev_start");
    DateEdit_Datev_start->setGeometry(160, 258, 150, 26);
    label(Rect_DATEV, "Text_Datev_Ende", "Buchungen bis:", 290);
    DateEdit_Datev_Ende = makeControl<TDateEdit>(Rect_DATEV, "DateEdit_Datev_Ende");
    DateEdit_Datev_Ende->setGeometry(160, 290, 150, 26);
    CB_DATEV_Buchungen = d::knopf(Rect_DATEV, "CB_DATEV_Buchungen", "DATEV Export Buchungen", 334);
    // The chain follows the fields from top to bottom and ends at the export button. Each call
    // links one pair, so a field inserted in between needs the link around it split into two.
    setTabOrder(Edit_Berater, Edit_Mandant);
    setTabOrder(Edit_Mandant, DateEdit_Datev_start);
    setTabOrder(DateEdit_Datev_start, DateEdit_Datev_Ende);
    setTabOrder(DateEdit_Datev_Ende, CB_DATEV_Buchungen);
    // Leaving a field stores its number at once; there is no separate save step. The export itself
    // takes the text straight from the fields.
    Edit_Berater->onExit = [this] { Edit_BeraterExit(Edit_Berater); };
    Edit_Mandant->onExit = [this] { Edit_MandantExit(Edit_Mandant); };

    // ---- tax audit: the file for the tax office (placed on the audit panel)
    CB_GDPDU = d::knopf(Rect_Hauptbuch, "CB_GDPDU", "Betriebsprüfungsdatei (GDPdU)", 450);

    // ---- data export to the clipboard: the two buttons first, then the notes
    // one below the other, as high as their text needs.
    auto* exportTitel = makeHeading(Rect_Export, "Text_Export_Titel", QStringLiteral("Datenexport"), 14);
    exportTitel->setGeometry(12, 8, 326, 26);
    CB_Export = d::knopf(Rect_Export, "CB_Export", "Wichtige Angaben je Buchung exportieren", 40);
    CB_Export_Detail = d::knopf(Rect_Export, "CB_Export_Detail", "Detaillierte Angaben je Buchung exportieren", 80);
    // The second button starts at 80 and is 34 high, so it ends at 114; the notes begin 10 below
    // it.
    int y = 124;
    const struct {
        const char* name;
        const char* text;
        bool fett;
    } hinweise[] = {
        {"Text_Export_Info1",
         "Mit Hilfe dieser Funktion können Sie Ihre Buchungsdaten in ein CSV Format kopieren, um es dann ggf. mit einem "
         "Tabellenkalkulationsprogramm (z.B. Excel) einzufügen.",
         false},
        {"Text_Export_Info2",
         "Die einzelnen Datenspalten im Export sind durch Tabulatoren getrennt. Trennt Ihr Tabellenkalkulationsprogramm "
         "die Spalten beim Einfügen nicht selbst, nutzen Sie dort die Funktion „Text in Spalten“ mit dem Tabulator als "
         "Trennzeichen.",
         false},
        {"Text_Export_Info3",
         "Achtung: Für den Fall einer Betriebsprüfung durch das Finanzamt steht Ihnen eine separate GDPdU Datei zur "
         "Verfügung. Sie finden sie unter „Betriebsprüfung“ (Button „Betriebsprüfungsdatei (GDPdU)“).",
         true},
        {"Text_Export_Info4",
         "Hinweis: Sollten Sie die Kostenrechnung (Kostenstellen) einsetzen, finden Sie im Modul „Kostenrechnung“ unter "
         "dem Punkt „Auswertungen in der Kostenrechnung“ eine Exportfunktion, mit Hilfe derer Sie die Buchungsdaten "
         "inklusive Kostenstelleninformationen exportieren können.",
         false},
        {"Text_Export_Info5",
         "Für den Export stehen Ihnen zwei verschiedene Formate zur Verfügung. Über den Button „Wichtige Angaben je "
         "Buchung exportieren“ werden Angaben wie z.B. das Buchungsdatum, der Buchungsbetrag und die "
         "Konteninformationen exportiert. Sofern Sie die Auswahl „Detaillierte Angaben je Buchung exportieren“ wählen, "
         "werden zusätzliche Angaben wie z.B. die Umsatzsteuerinformationen (falls diese vorhanden sind) mit "
         "exportiert.",
         false},
    };
    // The array order is the order on screen. A new note only needs an entry in the array, as each
    // position results from the heights of the notes before it.
    for (const auto& h : hinweise) {
        TText* t = d::infoText(Rect_Export, h.name, h.text, y, 20, h.fett);
        // The width must equal the 326 used for the geometry, or the computed height would not
        // match the wrapping. With a needed height of 64, the first note covers 124 to 188 and the
        // next one starts at 124 + 64 + 6 = 194. The lower limit of 20 also catches a negative
        // result.
        const int hoehe = std::max(20, t->heightForWidth(326));
        t->resize(326, hoehe);
        y += hoehe + 6;
    }

    onUserClick(SB_Datev_1, this, [this] { SB_Datev_1Click(SB_Datev_1); });
    onUserClick(CB_GDPDU, this, [this] { CB_GDPDUClick(CB_GDPDU); });
    onUserClick(SB_Export, this, [this] { SB_ExportClick(SB_Export); });
    onUserClick(CB_DATEV_Buchungen, this, [this] { CB_DATEV_BuchungenClick(CB_DATEV_Buchungen); });
    // Both buttons share one handler, which tells them apart by the pointer. k is captured by
    // value because the loop variable is gone by the time of the click.
    for (TCornerButton* k : {CB_Export, CB_Export_Detail})
        onUserClick(k, this, [this, k] { CB_ExportClick(k); });
}

// ---- DATEV --------------------------------------------------------------------------

void TFrame_Buch_Journale::SB_Datev_1Click(QObject*)
{
    namespace d = buch_journale_export_detail;
    // The sibling panels are hidden by name. A further panel has to be added here, in
    // SB_ExportClick and in PanelZeigen, otherwise it would stay visible together with the one
    // being opened.
    for (TRectangle* r : {Rect_Hauptbuch, Rect_Finanzleft, Rect_Kontenplan, Rect_Export})
        r->hide();
    Rect_DATEV->show();
    // Each opening of the panel sets the range back to BeginnWJ and EndeWJ, so dates chosen on an
    // earlier visit do not survive.
    DateEdit_Datev_start->setDate(BeginnWJ);
    DateEdit_Datev_Ende->setDate(EndeWJ);
    TForm_DataCon& dc = *Form_DataCon;
    Edit_Berater->setText(dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(d::kDatevBerater)));
    Edit_Mandant->setText(dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(d::kDatevMandant)));
}

void TFrame_Buch_Journale::Edit_BeraterExit(QObject*)
{
    // With read rights the fields are read-only; the club's numbers stay.
    if (NurLesen == 1)
        return;
    namespace d = buch_journale_export_detail;
    // An emptied field is not written. The stored number therefore stays and comes back the next
    // time SB_Datev_1Click fills the panel.
    if (!Edit_Berater->text().isEmpty())
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(d::kDatevBerater), QString(),
                                                 Edit_Berater->text());
}

void TFrame_Buch_Journale::Edit_MandantExit(QObject*)
{
    if (NurLesen == 1)
        return;
    namespace d = buch_journale_export_detail;
    // Same rule as for the other number: clearing the field leaves the stored value as it is.
    if (!Edit_Mandant->text().isEmpty())
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(d::kDatevMandant), QString(),
                                                 Edit_Mandant->text());
}

void TFrame_Buch_Journale::CB_DATEV_BuchungenClick(QObject*)
{
    namespace d = buch_journale_export_detail;
    // Without a chosen name the method ends before anything is written, in the file or in the
    // database.
    const std::optional<QString> name =
        chooseSaveFile(FileKind::Export, QStringLiteral("DATEV Export"), DatevDateinameVorschlag(currentDateTime()),
                       QStringLiteral("CSV-Dateien (*.csv)"), QStringLiteral("csv"));
    if (!name)
        return;
    // Header, booking lines and the range in the report heading share these two values. The three
    // list methods further down read the date fields again themselves.
    const QDate von = DateEdit_Datev_start->date();
    const QDate bis = DateEdit_Datev_Ende->date();
    // The calls give the file its order: header line, column captions, then the bookings.
    // datei.schreiben() comes last, so an AppError while the content is being put together means
    // it is not reached.
    const bool geschrieben = d::dateiSchreibenMitMeldung([&] {
        ExportTextDatei datei(*name);
        DATEV_KopfzeileSchreiben(datei, Edit_Mandant->text(), Edit_Berater->text(), von, bis);
        DATEV_SpaltenueberschriftSchreiben(datei);
        DATEV_BuchungszeilenSchreiben(datei, von, bis);
        datei.schreiben();
    });
    // No report without a file: the report is meant to accompany it, and the reason for the
    // failure is already on screen.
    if (!geschrieben)
        return;
    // These three fill Qu_frei, Qu_frei_2 and Qu_frei_3. They have to run before prepareReport,
    // which builds the pages from the data present at that moment.
    DATEV_VerwendeteKonten();
    DATEV_BuchungenOhneBUSchluessel();
    DATEV_BuchungenSchluessel880();

    // The report names the export range in its heading.
    TForm_DataCon& dc = *Form_DataCon;
    // The club row is closed before the update and opened again after it, so that the report sees
    // the new text. For a full calendar year it reads "01.01.2023 - 31.12.2023". It is stored in
    // the club's record and replaced by each further export.
    Dataset& kopf = Frame_Sys_Drucken_1->Qu_Druck_Vereinsstamm;
    kopf.close();
    dc.FDConnection.exec(QStringLiteral("update vereinsstamm set datum_info_von_bis = ? where id = ?"),
                         {von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                              + bis.toString(QStringLiteral("dd.MM.yyyy")),
                          AktVereinsstammID});
    dc.TabOeffnen(kopf, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    // Only mode 5 has a layout of its own; the other modes share Buch_DATEV.fr3.
    const QString vorlage =
        AnzahlVerBereiche == 5 ? QStringLiteral("Buch_DATEV_SKR42.fr3") : QStringLiteral("Buch_DATEV.fr3");
    bericht.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + vorlage);
    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
    showMessage(fileWrittenNotice(*name, QStringLiteral("Die DATEV Datei wurde erstellt."))
                + QStringLiteral("\r\rEs wird nun ein Bericht mit wichtigen Informationen zur DATEV Datei ausgedruckt."
                                 "\r\rSie sollten beides, die Datei und den Bericht, an Ihren Steuerberater geben."));
}

// The leading :: is needed in this and the next two methods. Without it the name would find the
// member itself, which takes no arguments, and not the free function.
void TFrame_Buch_Journale::DATEV_VerwendeteKonten()
{
    ::DATEV_VerwendeteKonten(Frame_Sys_Drucken_1->Qu_frei, DateEdit_Datev_start->date(), DateEdit_Datev_Ende->date());
}

// Each list has its own dataset, so that all three results are open side by side when the report
// is prepared.
void TFrame_Buch_Journale::DATEV_BuchungenOhneBUSchluessel()
{
    ::DATEV_BuchungenOhneBUSchluessel(Frame_Sys_Drucken_1->Qu_frei_2, DateEdit_Datev_start->date(),
                                      DateEdit_Datev_Ende->date());
}

void TFrame_Buch_Journale::DATEV_BuchungenSchluessel880()
{
    ::DATEV_BuchungenSchluessel880(Frame_Sys_Drucken_1->Qu_frei_3, DateEdit_Datev_start->date(),
                                   DateEdit_Datev_Ende->date());
}

// ---- tax-audit file -------------------------------------------------------------------

void TFrame_Buch_Journale::CB_GDPDUClick(QObject*)
{
    namespace d = buch_journale_export_detail;
    const QString nummer = QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
    const std::optional<QString> name =
        chooseSaveFile(FileKind::Export, QStringLiteral("Betriebsprüfungsdatei"),
                       GDPDUDateinameVorschlag(nummer, currentDateTime()), QStringLiteral("CSV-Dateien (*.csv)"),
                       QStringLiteral("csv"));
    if (!name)
        return;
    // Unlike the DATEV batch, this export is given no date range, only the chart mode.
    const bool geschrieben = d::dateiSchreibenMitMeldung([&] {
        ExportTextDatei datei(*name);
        GDPDU_DateiFuellen(datei, AnzahlVerBereiche);
        datei.schreiben();
    });
    if (geschrieben)
        showMessage(fileWrittenNotice(*name, QStringLiteral("Die CSV Datei wurde erstellt.")));
}

// ---- clipboard ------------------------------------------------------------------------------

void TFrame_Buch_Journale::SB_ExportClick(QObject*)
{
    for (TRectangle* r : {Rect_Hauptbuch, Rect_Finanzleft, Rect_Kontenplan, Rect_DATEV})
        r->hide();
    Rect_Export->show();
}

// Variant 0 stands for the important details and 1 for the detailed ones. Any sender other than
// CB_Export gets variant 1.
void TFrame_Buch_Journale::CB_ExportClick(QObject* sender)
{
    namespace d = buch_journale_export_detail;
    // The helper serves here only to show an AppError as a message. Its result is dropped because
    // nothing follows the copy.
    d::dateiSchreibenMitMeldung([&] { ClipboardExportAusfuehren(sender == CB_Export ? 0 : 1); });
}
