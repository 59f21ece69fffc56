/*
 * Feeds one report from a set of queries on a shared connection, shows it in a preview, and
 * prints, exports or redesigns it. The constructor gives queries their starting SQL, binds them to
 * the report under dataset names and builds the tool bar before the preview, which joins the
 * layout the bar creates. Printing and exporting take the prepared pages from the preview and run
 * no query. The PDF and export routes set Exportformat before sending the command
 * "Bericht_Export"; exportReport writes the file for the format it is given. Layout changes pass
 * through adaptableLayout, which admits only files in the club's own folder.
 */
#include "services/Unit_Sys_Drucken_1.h"

#include "data/Beschaeftigt.h"
#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Bericht_Exportieren.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Starts with neither a frame nor a function to make one, so it reads as null until one of the two
// is set.
FrameZeiger<TFrame_Sys_Drucken_1> Frame_Sys_Drucken_1;

namespace unit_sys_drucken_detail {

// Called from the constructor's initializer list, so without the data module the error is thrown
// before the first query exists and no half-built frame is left behind. The queries receive a
// reference to the module's connection, not one of their own.
Database& connection()
{
    if (!Form_DataCon)
        throw AppError(QStringLiteral("Der Berichtsrahmen braucht das Datenmodul; es ist noch nicht angelegt."));
    return Form_DataCon->FDConnection;
}

// The asset select both asset queries hold until a report replaces it.
QString anlagenSelect()
{
    // The inner joins drop a booking whose asset, class or key row is missing. There is no where
    // clause, so this text by itself limits neither club nor period.
    return QStringLiteral(
        "select anlagenbuchungen.vereinsstamm_id, anlagenbuchungen.buchungsdatum, anlagenbuchungen.anlagenstammsatz_id, "
        "anlagenbuchungen.buchungsart, anlagenbuchungen.wert_anschaffung, anlagenbuchungen.wert_wj_begin, "
        "anlagenbuchungen.wert_zugang, anlagenbuchungen.wert_zugang_mit_umb, anlagenbuchungen.wert_umbuchung, "
        "anlagenbuchungen.wert_afa_normal, anlagenbuchungen.wert_afa_sonder, anlagenbuchungen.wert_abgang, "
        "anlagenbuchungen.wert_abgang_mit_umb, anlagenbuchungen.wert_wj_ende, anlagenbuchungen.umbuchungs_id, "
        "anlagenbuchungen.reihenfolge, anlagenbuchungen.bemerkung, anlagenbuchungen.erstell_zeit, "
        "anlagenbuchungen.erstell_user, anlagenbuchungen.geloescht, anlagenbuchungen.loesch_zeit, "
        "anlagenbuchungen.loesch_user, anlagenstammsatz.anlagennummer, anlagenstammsatz.bezeichnung1, "
        "anlagenstammsatz.bezeichnung2, anlagenstammsatz.abgang_ja_nein, anlagenstammsatz.geloescht_satz, "
        "anlagenstammsatz.anlagenklasser_id, anlagenstammsatz.anschaffungsdatum, anlagenstammsatz.datum_afa_begin, "
        "anlagenstammsatz.afa_jahre, anlagenstammsatz.afa_man_auto_keine, anlagenstammsatz.nutzung_proz_i, "
        "anlagenstammsatz.nutzung_proz_v, anlagenstammsatz.nutzung_proz_z, anlagenstammsatz.nutzung_proz_w, "
        "anlagenklassen.klassennummer, anlagenklassen.sammelposten_jahr, anlagenklassen.klasse_bezeichnung1, "
        "anlagenklassen.klasse_bezeichnung2, anlagenklassen.klassen_reihenf, anlagenklassen.euerschlussel_av_id, "
        "anlagenklassen.sonderfunktion, euerschluessel_av.euerschluessel_av_num, euerschluessel_av.euer_bezeichnung_1, "
        "euerschluessel_av.euer_bezeichnung_2, euerschluessel_av.euer_bezeichnung_3, euerschluessel_av.fk_e_bezeichnung, "
        "euerschluessel_av.fk_e_datum, euerschluessel_av.fk_e_anschkosten, euerschluessel_av.fk_s_anschkosten, "
        "euerschluessel_av.kz_s_anschkosten, euerschluessel_av.fk_e_jahresbeginn, euerschluessel_av.kf_s_jahresbeginn, "
        "euerschluessel_av.kz_s_jahresbeginn, euerschluessel_av.kf_e_zugang, euerschluessel_av.kf_s_zugang, "
        "euerschluessel_av.kz_s_zugang, euerschluessel_av.kf_e_sonderafa, euerschluessel_av.kf_s_sonderafa, "
        "euerschluessel_av.kz_s_sonderafa, euerschluessel_av.kf_e_normalafa, euerschluessel_av.kf_s_normalafa, "
        "euerschluessel_av.kz_s_normalafa, euerschluessel_av.kf_e_abgang, euerschluessel_av.kf_s_abgang, "
        "euerschluessel_av.kz_s_abgang, euerschluessel_av.kf_e_jahresende, euerschluessel_av.kf_s_jahresende, "
        "euerschluessel_av.kz_s_jahresende, euerschluessel_av.maxzaehler_mzi, euerschluessel_av.auswaehlbar\n"
        "from anlagenbuchungen\n"
        "inner join anlagenstammsatz on anlagenbuchungen.anlagenstammsatz_id =  anlagenstammsatz.id\n"
        "inner join anlagenklassen on anlagenstammsatz.anlagenklasser_id =  anlagenklassen.id\n"
        "inner join euerschluessel_av on anlagenklassen.euerschlussel_av_id =  euerschluessel_av.id");
}

QString buchungenJoin()
{
    // The inner join returns only bookings that have a row in buchungen_statistik, and the columns
    // of both tables.
    return QStringLiteral("select * from buchungen\n"
                          "inner join buchungen_statistik on buchungen.id = buchungen_statistik.buchungen_id");
}

// The stored key-figure select carries one sample period; the VAT screens
// write their own of this shape.
QString kennzahlenSelect()
{
    // The table mwstkennzahlen is needed twice, once for each key of a booking. The inner select
    // joins it by vst_steu_kz_id and names the level level_summe_vstkz; the outer one joins it by
    // ust_steu_kz_id and names it level_summe_ustkz. Both are inner joins, so a booking lacking
    // either key row drops out. The period includes its first and last day.
    return QStringLiteral(
        "select basis.* , mwstkennzahlen.level_summe as level_summe_ustkz from\n"
        "(select buchungen.*, buchungen_statistik.*, mwstkennzahlen.level_summe as level_summe_vstkz from buchungen\n"
        "inner join buchungen_statistik on buchungen.id = buchungen_statistik.buchungen_id\n"
        "inner join mwstkennzahlen on buchungen_statistik.vst_steu_kz_id = mwstkennzahlen.id\n"
        "where buchungen.vereinsstamm_id = 2101000000001 and buchungen.datum >= '2021-01-01' "
        "and buchungen.datum <= '2021-12-31' and buchungen.geloescht = 2 "
        "and (buchungen.art = 'Sachkontenbuchung' or buchungen.art = 'AnlagenVorsteuerAufwand')\n"
        ") as basis\n"
        "inner join mwstkennzahlen on basis.ust_steu_kz_id = mwstkennzahlen.id");
}

// One row per export format: format is the key that exportReport looks up, suffix completes the
// proposed file name, and filter is the entry offered in the save dialog.
struct ExportFormat {
    const char* format;
    const char* suffix;
    const char* filter;
};

// The keys have to match the picker's values letter for letter, as the lookup minds upper and
// lower case. A new row also needs a branch in exportReport, where the writer is chosen.
constexpr ExportFormat kFormats[] = {
    {"PDF", "pdf", "PDF-Dateien (*.pdf)"},
    {"XML", "xml", "XML-Tabellen (*.xml)"},
    {"RTF", "rtf", "RTF-Dokumente (*.rtf)"},
    {"CSV", "csv", "CSV-Dateien (*.csv)"},
    {"TXT", "txt", "Textdateien (*.txt)"},
    {"JPG", "jpg", "JPEG-Bilder (*.jpg *.jpeg)"},
    {"BMP", "bmp", "BMP-Bilder (*.bmp)"},
    {"HTML", "html", "HTML-Dateien (*.html *.htm)"},
};

// A file name proposal without characters that file systems refuse.
QString cleanFileName(const QString& name)
{
    QString s = name;
    // Each refused character becomes one underscore, control characters such as line breaks
    // included: "Journal 1/2: Mai" turns into "Journal 1_2_ Mai".
    s.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    s = s.trimmed();
    // Leading dots go, since a name that starts with one is hidden on Unix-like systems. A title
    // of dots alone ends up empty and falls back to "Bericht".
    while (s.startsWith(u'.'))
        s.remove(0, 1);
    return s.isEmpty() ? QStringLiteral("Bericht") : s;
}

// A tool bar button with a picture over its caption; as wide as the
// caption's longest line needs, so that no caption is cut or overlaps its
// neighbour's.
class CaptionButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // Picture and caption are child labels in a layout, which QToolButton's own hint knows nothing
    // of, so the size comes from that layout. It has a floor of 44 by 60: a layout hint of 70 by
    // 52 gives 70 by 60. A hidden caption drops out of the hint, which captionsToWidth makes use
    // of.
    QSize sizeHint() const override
    {
        const QSize inner = layout() ? layout()->sizeHint() : QSize();
        return QSize(std::max(inner.width(), 44), std::max(inner.height(), 60));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The gap between the tool bar's groups.
constexpr int kGruppenAbstand = 4;

// The dialog works on the caller's printer object, so the chosen device and page range are read
// from there afterwards. False means the user cancelled.
bool qtPrintDialog(QPrinter& printer, int pageCount, QWidget* parent)
{
    QPrintDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("Drucken"));
    dlg.setMinMax(1, pageCount);
    dlg.setFromTo(1, pageCount);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace unit_sys_drucken_detail

// Can only be built once the data module exists, since each query takes its connection. The name
// handed to a query is that of its member.
TFrame_Sys_Drucken_1::TFrame_Sys_Drucken_1(QWidget* parent)
    : QWidget(parent),
      Qu_Druck_Vereinsstamm(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Druck_Vereinsstamm")),
      Qu_Druck_ktoplan(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Druck_ktoplan")),
      Qu_Druck_Anlagen(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Druck_Anlagen")),
      Qu_Druck_Anlagen_SKR42(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Druck_Anlagen_SKR42")),
      Qu_buchungen(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_buchungen")),
      Qu_buchungen_I(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_buchungen_I")),
      Qu_buchungen_V(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_buchungen_V")),
      Qu_buchungen_Z(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_buchungen_Z")),
      Qu_buchungen_W(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_buchungen_W")),
      Qu_buchungen_S(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_buchungen_S")),
      Qu_buchungen_KZ_level(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_buchungen_KZ_level")),
      Qu_kto_historie(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_kto_historie")),
      Qu_Druck_Ust(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Druck_Ust")),
      Qu_Druck_Vst(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Druck_Vst")),
      Qu_Druck_ohne_ust_vst(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Druck_ohne_ust_vst")),
      Qu_Ust_Salden(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Ust_Salden")),
      Qu_Ust_Kennzahlen(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_Ust_Kennzahlen")),
      QU_EUER(unit_sys_drucken_detail::connection(), QStringLiteral("QU_EUER")),
      Qu_frei(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_frei")),
      Qu_frei_2(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_frei_2")),
      Qu_frei_3(unit_sys_drucken_detail::connection(), QStringLiteral("Qu_frei_3"))
{
    using namespace unit_sys_drucken_detail;
    setObjectName(QStringLiteral("Frame_Sys_Drucken_1"));
    Qu_Druck_Vereinsstamm.setSql(QStringLiteral("select * from vereinsstamm"));
    Qu_Druck_ktoplan.setSql(QStringLiteral("select * from ktoplan"));
    // Both asset queries start from the same text but are separate objects, so replacing the SQL
    // of one leaves the other as it is.
    Qu_Druck_Anlagen.setSql(anlagenSelect());
    Qu_Druck_Anlagen_SKR42.setSql(anlagenSelect());
    // All six start from the same join over the bookings; at this point nothing in the SQL tells
    // the areas apart.
    for (Dataset* q : {&Qu_buchungen, &Qu_buchungen_I, &Qu_buchungen_V, &Qu_buchungen_Z, &Qu_buchungen_W, &Qu_buchungen_S})
        q->setSql(buchungenJoin());
    Qu_buchungen_KZ_level.setSql(kennzahlenSelect());
    bindDatasets();

    // Must come before the preview is added: it creates the vertical layout that layout() returns
    // below. Without it root would be null.
    buildToolBar();
    frxPreview_Main = new ReportPreview(this);
    frxReport_Main.setPreview(frxPreview_Main);
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    // The stretch factor gives the preview the height that the bar leaves over.
    root->addWidget(frxPreview_Main, 1);
    // A replaceable function, which SB_DruckenClick calls instead of opening the dialog directly.
    // The window is looked up at the time of the call, so it is the right one even after the frame
    // has moved to another parent.
    printDialog = [this](QPrinter& printer, int pageCount) { return qtPrintDialog(printer, pageCount, window()); };
}

TFrame_Sys_Drucken_1::~TFrame_Sys_Drucken_1() = default;

// Registers the queries under the names the report knows them by, which differ from the member
// names: Qu_Druck_ktoplan is "Kontenplan" and QU_EUER is "EUER_Zahlen". The report receives
// addresses of members of this frame, so the queries must stay alive while it uses them.
void TFrame_Sys_Drucken_1::bindDatasets()
{
    Report& r = frxReport_Main;
    r.addDataset(QStringLiteral("Vereinsdaten"), &Qu_Druck_Vereinsstamm);
    r.addDataset(QStringLiteral("Kontenplan"), &Qu_Druck_ktoplan)
        .setFieldList({QStringLiteral("vereinsstamm_id"), QStringLiteral("ktonummer"), QStringLiteral("id"),
                       QStringLiteral("ktobezeichnung"), QStringLiteral("kontenklassen_id"), QStringLiteral("eigener_plan"),
                       QStringLiteral("gesperrt"), QStringLiteral("status_finkto"), QStringLiteral("aenderbar"),
                       QStringLiteral("manuel_bebuchbar"), QStringLiteral("ivwz_aenderbar"), QStringLiteral("prozent_i"),
                       QStringLiteral("prozent_v"), QStringLiteral("prozent_z"), QStringLiteral("prozent_w"),
                       QStringLiteral("iban_bankverknuepfung"), QStringLiteral("bank_anmeld_1"),
                       QStringLiteral("bank_anmeld_2"), QStringLiteral("bank_anmeld_3"), QStringLiteral("datev_kennz"),
                       QStringLiteral("meldung"), QStringLiteral("sonderfunktion"), QStringLiteral("ust_mwstschluessel_id"),
                       QStringLiteral("vst_mwstschluessel_id"), QStringLiteral("einn_euerschluessel_id"),
                       QStringLiteral("ausg_euerschluessel_id"), QStringLiteral("tmp_klassen_bez2"),
                       QStringLiteral("tmp_klassen_bez1"), QStringLiteral("tmp_finanzkto"), QStringLiteral("erstell_zeit"),
                       QStringLiteral("erstell_user"),
                       // what the chart report adds: the own-plan mark and
                       // the numbers of the proposed keys
                       QStringLiteral("eigener_kz"), QStringLiteral("ust_schluessel"),
                       QStringLiteral("vst_schluessel"), QStringLiteral("einn_euer_langnr"),
                       QStringLiteral("ausg_euer_langnr")});
    // The address of this dataset is kept, so that it can be reached later without a search by
    // name.
    frxDBDataset_Anlagen = &r.addDataset(QStringLiteral("Anlagen"), &Qu_Druck_Anlagen);
    r.addDataset(QStringLiteral("buchungen"), &Qu_buchungen);
    r.addDataset(QStringLiteral("buchungen_s"), &Qu_buchungen_S);
    r.addDataset(QStringLiteral("buchungen_KZ_level"), &Qu_buchungen_KZ_level);
    // The four area datasets keep the older field list: without the
    // income-statement, sort and S-area fields, with three fields of old.
    const QStringList older = {
        QStringLiteral("art"), QStringLiteral("haupt_sort_kennz"), QStringLiteral("euer_wert_netto"),
        QStringLiteral("euer_wert_brutto"), QStringLiteral("euer_ust"), QStringLiteral("euer_vst"),
        QStringLiteral("euerschluessel_id"), QStringLiteral("euerschluessel_num"),
        QStringLiteral("euerschluessel_bezeichnung_1"), QStringLiteral("ust_auto_prozent"),
        QStringLiteral("ust_schluessel_datev"), QStringLiteral("ust_bem_vst_steu_num"), QStringLiteral("buch_betr_s"),
        QStringLiteral("buch_betr_ein_s"), QStringLiteral("buch_betr_aus_s"), QStringLiteral("ust_bemess_wert_s"),
        QStringLiteral("ust_bemess_wert_ber_s"), QStringLiteral("ust_bemess_wert_nber_s"),
        QStringLiteral("ust_steuer_wert_s"), QStringLiteral("ust_steuer_wert_ber_s"),
        QStringLiteral("ust_steuer_wert_nber_s"), QStringLiteral("vst_steuer_wert_s"),
        QStringLiteral("vst_steuer_wert_ber_s"), QStringLiteral("vst_steuer_wert_nber_s"), QStringLiteral("netto_s"),
        QStringLiteral("netto_ein_s"), QStringLiteral("netto_aus_s")};
    const QStringList extra = {QStringLiteral("art_eroeff_umbuch_euer_anlag_afa_afaeroeff"), QStringLiteral("bank_iban"),
                               QStringLiteral("bank_verwend")};
    // The same two lists go to all four areas: the first names the fields left out, the second the
    // three added. A change to either list therefore affects all four alike.
    r.addDataset(QStringLiteral("buchungen_i"), &Qu_buchungen_I).setExcludedFields(older, extra);
    r.addDataset(QStringLiteral("buchungen_v"), &Qu_buchungen_V).setExcludedFields(older, extra);
    r.addDataset(QStringLiteral("buchungen_z"), &Qu_buchungen_Z).setExcludedFields(older, extra);
    r.addDataset(QStringLiteral("buchungen_w"), &Qu_buchungen_W).setExcludedFields(older, extra);
    r.addDataset(QStringLiteral("Kto_Historie"), &Qu_kto_historie);
    r.addDataset(QStringLiteral("USt_Ust_Buchungen"), &Qu_Druck_Ust);
    r.addDataset(QStringLiteral("USt_VST_Buchungen"), &Qu_Druck_Vst);
    r.addDataset(QStringLiteral("UST_ohneUSTundVSt"), &Qu_Druck_ohne_ust_vst);
    r.addDataset(QStringLiteral("Ust_Salden"), &Qu_Ust_Salden);
    r.addDataset(QStringLiteral("Ust_Kennzahlen"), &Qu_Ust_Kennzahlen);
    r.addDataset(QStringLiteral("EUER_Zahlen"), &QU_EUER);
    r.addDataset(QStringLiteral("frei"), &Qu_frei);
    r.addDataset(QStringLiteral("frei_2"), &Qu_frei_2);
    r.addDataset(QStringLiteral("frei_3"), &Qu_frei_3);
    // Registered with a null source: the name is known to the report although no query of this
    // frame stands behind it, and the kept pointer gives access to the dataset.
    frxDBDataset_Spenden = &r.addDataset(QStringLiteral("Spenden"), nullptr);
}

// Creates the buttons, connects them, sorts them into three titled groups and lays the bar across
// the top. The layout made at the end is the frame's main layout, so this may run only once per
// frame.
void TFrame_Sys_Drucken_1::buildToolBar()
{
    // A caption's words stand on lines of their own ("vorherige Seite",
    // "Seiten- breite"), so that the eleven buttons fit a narrow report area.
    auto makeButton = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon,
                             QLabel** captionLabel = nullptr) {
        auto* b = new unit_sys_drucken_detail::CaptionButton(this);
        b->setObjectName(QLatin1String(name));
        // Fixed in both directions, so a button keeps the size its hint names and spare width goes
        // to the stretch at the end of the bar.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setAutoRaise(true);
        // The tooltip has the caption on one line. The hyphen with its line break is removed
        // first: "Seiten-\nbreite" becomes "Seitenbreite" and "erste\nSeite" becomes "erste
        // Seite". In the other order the first would read "Seiten- breite".
        b->setToolTip(QString(caption).replace(QStringLiteral("-\n"), QString()).replace(u'\n', u' '));
        auto* col = new QVBoxLayout(b);
        col->setContentsMargins(2, 4, 2, 2);
        col->setSpacing(1);
        auto* iconLabel = new QLabel(b);
        iconLabel->setPixmap(style()->standardIcon(icon).pixmap(22, 22));
        iconLabel->setAlignment(Qt::AlignCenter);
        // The labels cover the button, so they let the mouse through; otherwise a click on picture
        // or caption could miss the button.
        iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* text = new QLabel(caption, b);
        text->setAlignment(Qt::AlignCenter);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = text->font();
        // Captions take 85 percent of the font size but no less than 7 points: 10 points give 8.5,
        // while 8 points would give 6.8 and are raised to 7.
        f.setPointSizeF(std::max(7.0, f.pointSizeF() * 0.85));
        text->setFont(f);
        col->addWidget(iconLabel);
        col->addWidget(text, 1);
        // Collected so that captionsToWidth can show or hide the captions together.
        m_captions << text;
        if (captionLabel) {
            // Only the PDF and export buttons ask for their label, so whatever is not SB_PDF is
            // named T_Export. A third button that asks for its label would need a case of its own.
            text->setObjectName(QLatin1String(name) == QLatin1String("SB_PDF") ? QStringLiteral("T_PDF")
                                                                                : QStringLiteral("T_Export"));
            *captionLabel = text;
        }
        return b;
    };
    SB_Drucken = makeButton("SB_Drucken", QStringLiteral("Drucken"), QStyle::SP_DialogApplyButton);
    SB_PDF = makeButton("SB_PDF", QStringLiteral("PDF"), QStyle::SP_FileIcon, &T_PDF);
    // The caption doubles as a switch: SB_ExportierenClick compares the text of T_Export to decide
    // whether it opens the picker.
    SB_Exportieren = makeButton("SB_Exportieren", QStringLiteral("export"), QStyle::SP_DialogSaveButton, &T_Export);
    SB_Erste_Seite = makeButton("SB_Erste_Seite", QStringLiteral("erste\nSeite"), QStyle::SP_MediaSkipBackward);
    SB_Naechste_Seite = makeButton("SB_Naechste_Seite", QStringLiteral("nächste\nSeite"), QStyle::SP_MediaSeekForward);
    SB_Vorherige_Seite = makeButton("SB_Vorherige_Seite", QStringLiteral("vorherige\nSeite"), QStyle::SP_MediaSeekBackward);
    SB_Letzte_Seite = makeButton("SB_Letzte_Seite", QStringLiteral("letzte\nSeite"), QStyle::SP_MediaSkipForward);
    SB_Ganze_Seite = makeButton("SB_Ganze_Seite", QStringLiteral("ganze\nSeite"), QStyle::SP_TitleBarNormalButton);
    SB_Seiten_Breite = makeButton("SB_Seiten_Breite", QStringLiteral("Seiten-\nbreite"), QStyle::SP_TitleBarMaxButton);
    SB_Vergroessern = makeButton("SB_Vergroessern", QStringLiteral("ver-\ngrößern"), QStyle::SP_ArrowUp);
    SB_Verkleinern = makeButton("SB_Verkleinern", QStringLiteral("ver-\nkleinern"), QStyle::SP_ArrowDown);

    onUserClick(SB_Drucken, this, [this] { SB_DruckenClick(); });
    onUserClick(SB_PDF, this, [this] { SB_PDFClick(); });
    onUserClick(SB_Exportieren, this, [this] { SB_ExportierenClick(); });
    onUserClick(SB_Erste_Seite, this, [this] { SB_Erste_SeiteClick(); });
    onUserClick(SB_Naechste_Seite, this, [this] { SB_Naechste_SeiteClick(); });
    onUserClick(SB_Vorherige_Seite, this, [this] { SB_Vorherige_SeiteClick(); });
    onUserClick(SB_Letzte_Seite, this, [this] { SB_Letzte_SeiteClick(); });
    onUserClick(SB_Ganze_Seite, this, [this] { SB_Ganze_SeiteClick(); });
    onUserClick(SB_Seiten_Breite, this, [this] { SB_Seiten_BreiteClick(); });
    onUserClick(SB_Vergroessern, this, [this] { SB_VergroessernClick(); });
    onUserClick(SB_Verkleinern, this, [this] { SB_VerkleinernClick(); });
    // A button reports clicks of the left mouse button only, so the right-button press that
    // SB_DruckenMouseDown waits for has to be caught by a filter.
    SB_Drucken->installEventFilter(this);

    // Adding a button to the row makes the box its parent. captionsToWidth depends on this, as it
    // looks for the buttons among the direct children of each group.
    auto group = [this](const QString& title, std::initializer_list<QToolButton*> buttons) {
        auto* box = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(2);
        for (QToolButton* b : buttons)
            row->addWidget(b);
        return box;
    };
    auto* bar = new QHBoxLayout;
    // Narrow gaps: the three groups fit the report area beside a side panel
    // at the window's initial width.
    bar->setSpacing(unit_sys_drucken_detail::kGruppenAbstand);
    bar->addWidget(group(QStringLiteral("Bericht ausgeben"), {SB_Drucken, SB_PDF, SB_Exportieren}));
    bar->addWidget(group(QStringLiteral("Blättern im Bericht"),
                         {SB_Erste_Seite, SB_Naechste_Seite, SB_Vorherige_Seite, SB_Letzte_Seite}));
    bar->addWidget(group(QStringLiteral("Ansicht anpassen"),
                         {SB_Ganze_Seite, SB_Seiten_Breite, SB_Vergroessern, SB_Verkleinern}));
    // Takes up the spare width, so that the groups stay together at the left.
    bar->addStretch(1);
    // Given this widget as parent, it becomes the layout that the constructor fetches through
    // layout() to add the preview.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    root->addLayout(bar);
}

void TFrame_Sys_Drucken_1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Decided anew at each change of size, so captions return as soon as the frame is wide enough
    // again.
    captionsToWidth();
}

// Shows all captions or none. It measures the bar as it would be with captions and compares that
// with the frame's width, so the result does not depend on whether they were visible before.
// Measuring with hidden captions would give the narrow bar, which could seem to fit and bring them
// back wrongly.
void TFrame_Sys_Drucken_1::captionsToWidth()
{
    // The bar's width with captions, from the groups' own size hints while
    // the captions count (a hidden caption takes no room in them).
    for (QLabel* c : std::as_const(m_captions))
        c->setVisible(true);
    int breite = 0;
    int gruppen = 0;
    // Only direct children count, so a group box nested deeper, for instance inside the preview,
    // would not add to the width.
    for (QGroupBox* gruppe : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        // Cached hints are dropped from the inside out, first the buttons' layouts and then the
        // group's, because the group's hint is computed from those of its buttons.
        for (QToolButton* k : gruppe->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (k->layout())
                k->layout()->invalidate();
        if (gruppe->layout())
            gruppe->layout()->invalidate();
        breite += gruppe->sizeHint().width();
        ++gruppen;
    }
    // There is one gap fewer than there are groups. Groups of 150, 200 and 210 with two gaps of 4
    // need 568; the maximum keeps the count from going negative when there is no group.
    breite += unit_sys_drucken_detail::kGruppenAbstand * std::max(0, gruppen - 1);
    // An exact fit counts as fitting: with a need of 568 the captions show at width 568 and vanish
    // at 567.
    const bool mitText = breite <= width();
    for (QLabel* c : std::as_const(m_captions))
        c->setVisible(mitText);
}

bool TFrame_Sys_Drucken_1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SB_Drucken && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The buttons already held are passed together with the one just pressed, so that the
        // handler can refuse a press made while another button is down.
        SB_DruckenMouseDown(me->buttons() | me->button(), me->modifiers());
    }
    // The press is not consumed, so an ordinary left click still reaches the button and prints.
    return QWidget::eventFilter(watched, event);
}

// Gives the addresses of the queries built in the initializer list, in the same order. They point
// to members, so the list must not outlive the frame; a query added to the class has to be added
// here too.
QList<Dataset*> TFrame_Sys_Drucken_1::queries()
{
    return {&Qu_Druck_Vereinsstamm, &Qu_Druck_ktoplan, &Qu_Druck_Anlagen, &Qu_Druck_Anlagen_SKR42, &Qu_buchungen,
            &Qu_buchungen_I,        &Qu_buchungen_V,   &Qu_buchungen_Z,   &Qu_buchungen_W,         &Qu_buchungen_S,
            &Qu_buchungen_KZ_level, &Qu_kto_historie,  &Qu_Druck_Ust,     &Qu_Druck_Vst,           &Qu_Druck_ohne_ust_vst,
            &Qu_Ust_Salden,         &Qu_Ust_Kennzahlen, &QU_EUER,         &Qu_frei,                &Qu_frei_2,
            &Qu_frei_3};
}

void TFrame_Sys_Drucken_1::Qu_Druck_schliessen()
{
    for (Dataset* q : {&Qu_Druck_Vereinsstamm, &Qu_Druck_ktoplan, &Qu_Druck_Anlagen, &Qu_Druck_Anlagen_SKR42,
                       &Qu_buchungen, &Qu_buchungen_I, &Qu_buchungen_V, &Qu_buchungen_W, &Qu_buchungen_Z,
                       &Qu_kto_historie, &Qu_Druck_Vst, &Qu_Druck_ohne_ust_vst, &Qu_Druck_Ust, &Qu_Ust_Salden,
                       &Qu_Ust_Kennzahlen, &QU_EUER, &Qu_frei, &Qu_frei_3, &Qu_frei_2})
        q->close();
}

void TFrame_Sys_Drucken_1::SetzString(const QString& Memofeld, const QString& Wert)
{
    ReportObject* memo = frxReport_Main.findObject(Memofeld);
    // An object of that name that is not a text counts as not found as well. The user is told and
    // the report stays unchanged, but the caller learns nothing of it and carries on with its next
    // field.
    if (!memo || memo->kind != ReportObject::Kind::Text) {
        showMessage(QStringLiteral("Das Memofeld: ") + Memofeld + QStringLiteral(" wurde nicht gefunden"));
        return;
    }
    // The value prints as it is: brackets in it are no fields.
    memo->setLiteralText(Wert);
}

void TFrame_Sys_Drucken_1::SB_DruckenClick()
{
    // Prints the pages the preview is holding, so paper and screen agree; the report is not
    // prepared again.
    const auto report = frxPreview_Main->report();
    if (!report || report->pageCount() == 0) {
        showMessage(QStringLiteral("Es ist kein Bericht zum Drucken vorhanden."));
        return;
    }
    const Beschaeftigt beschaeftigt;
    frxPreview_Main->lock();
    // Unlocks the preview on each way out, be it a cancelled dialog, the normal end or an
    // exception. Declared after beschaeftigt, it is destroyed before it, so the preview is
    // unlocked while the busy object still exists.
    struct Restore {
        TFrame_Sys_Drucken_1* frame;
        ~Restore() { frame->frxPreview_Main->unlock(); }
    } restore{this};
    QPrinter printer(QPrinter::HighResolution);
    // Puts the origin at the corner of the paper instead of the printable area, so that page
    // positions count from the paper's edge.
    printer.setFullPage(true);
    printer.setDocName(report->title);
    printer.setCreator(QStringLiteral("KVR Software"));
    // Presets the whole report as the range before printDialog is called, whatever function is
    // stored there.
    printer.setFromTo(1, report->pageCount());
    if (!printDialog(printer, report->pageCount()))
        return;
    int from = 1, to = report->pageCount();
    // Only an explicit page range narrows the output; any other choice prints from page 1 to the
    // last.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        // An end before the start is raised to the start: 3 to 5 prints three pages, while 3 to 2
        // prints page 3 alone.
        to = std::max(printer.fromPage(), printer.toPage());
    }
    paintPreparedPages(printer, *report, from, to);
}

void TFrame_Sys_Drucken_1::SB_DruckenMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Exactly the right button with Ctrl and Alt, nothing else held.
    if (buttons != Qt::MouseButtons(Qt::RightButton)
        || modifiers != Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier))
        return;
    const auto entered = messages().askText(QStringLiteral("Passwortabfrage"), QStringLiteral("Passwort:"), QString(), true);
    if (!entered || *entered != Settings::value(QStringLiteral("Zugang/Berichtsdesigner"), QStringLiteral("entwurf")))
        return;
    // The result is not needed here, because a refusal has already been explained to the user by a
    // message.
    designAdaptableLayout();
}

void TFrame_Sys_Drucken_1::PDFDrucken()
{
    // The print dialog here offers no PDF of its own: the button exports the
    // report as the picker's PDF button does.
    Exportformat = QStringLiteral("PDF");
    // Sent after Exportformat is set, since the command carries no format of its own.
    ProzessSignalSenden(QStringLiteral("Bericht_Export"));
}

void TFrame_Sys_Drucken_1::SB_ExportierenClick()
{
    // With this caption the button exports a PDF at once and skips both the hint and the picker.
    // buildToolBar sets the caption "export", so this path needs the label to have been changed
    // afterwards.
    if (T_Export->text() == QLatin1String("PDF 2")) {
        Exportformat = QStringLiteral("PDF");
        ProzessSignalSenden(QStringLiteral("Bericht_Export"));
        return;
    }
    showMessage(QStringLiteral("Hinweis: \rSofern Sie beabsichtigen die Daten in einem Tabellenkalkulationsprogramm zu "
                               "bearbeiten, sollten Sie den Button \"Datenexport\" verwenden.\rÜber die Funktion "
                               "\"Datenexport\" werden die Buchhaltungsdaten strukturiert übergeben."));
    // The result of new can be dropped: the constructor stores the object in the global pointer,
    // so the lines below find it set, and the window owns it as its parent.
    if (!Frame_Sys_Bericht_Exportieren)
        new TFrame_Sys_Bericht_Exportieren(window()); // registers itself as the picker of the run
    // The help switch is applied before the panel is shown, because the panel takes its size from
    // its contents at its Show event.
    HilfeUmschalten(Frame_Sys_Bericht_Exportieren->SpeedButtonH1);
    RechteckSignalSenden(Frame_Sys_Bericht_Exportieren->Rect_Berichtsexport, 0.5);
}

// Writes the previewed report to a file the user picks. The steps run from cheap to final: find
// the format, check that there are pages, ask for the file, write, report. Each early return
// leaves before anything is written.
void TFrame_Sys_Drucken_1::exportReport(const QString& format)
{
    using namespace unit_sys_drucken_detail;
    const ExportFormat* f = nullptr;
    // The loop runs on after a match, which does no harm as the keys differ. The comparison is
    // exact: "pdf" finds nothing, and an unknown format ends the call without a message.
    for (const ExportFormat& candidate : kFormats)
        if (format == QLatin1String(candidate.format))
            f = &candidate;
    if (!f)
        return;
    const auto report = frxPreview_Main->report();
    if (!report || report->pageCount() == 0) {
        showMessage(QStringLiteral("Es ist kein Bericht zum Exportieren vorhanden."));
        return;
    }
    const QString suffix = QLatin1String(f->suffix);
    // XML gets a fixed name; the other formats take the report's title, made fit for a file name.
    // "Journal 1/2" exported as CSV is proposed as "Journal 1_2.csv".
    const QString base = format == QLatin1String("XML") ? QStringLiteral("KVR_Export") : cleanFileName(report->title);
    const auto chosen = chooseSaveFile(FileKind::Export, QStringLiteral("Bericht exportieren"), base + u'.' + suffix,
                                       QLatin1String(f->filter), suffix);
    // No file chosen means the user cancelled, so it ends quietly.
    if (!chosen)
        return;
    const QString path = *chosen;
    if (format == QLatin1String("PDF")) {
        ReportExport::toPdf(*report, path);
    } else if (format == QLatin1String("XML")) {
        ReportExport::toXml(*report, path);
    } else if (format == QLatin1String("RTF")) {
        ReportExport::toRtf(*report, path);
    } else if (format == QLatin1String("CSV")) {
        ReportExport::toCsv(*report, path);
    } else if (format == QLatin1String("TXT")) {
        ReportExport::toText(*report, path);
    } else if (format == QLatin1String("JPG") || format == QLatin1String("BMP")) {
        // Both picture formats share one writer, which therefore needs the format as well as the
        // path.
        ReportExport::toImages(*report, path, format);
    } else if (format == QLatin1String("HTML")) {
        ReportExport::toHtml(*report, path);
    }
    // Reached only when the writer has returned; an exception from it skips both this notice and
    // the opening below.
    showMessage(fileWrittenNotice(path, QStringLiteral("Der Bericht wurde exportiert.")));
    // Of all the formats only a PDF is opened afterwards, once the notice has been given.
    if (format == QLatin1String("PDF"))
        messages().openDocument(path);
}

// Returns the resolved path of the loaded layout if it may be edited, otherwise an empty string.
// Whenever it returns empty it fills why, provided the caller passed one; null is allowed for a
// caller that wants only the answer.
QString TFrame_Sys_Drucken_1::adaptableLayout(QString* why)
{
    const QString loaded = frxReport_Main.fileName();
    const QFileInfo file(loaded);
    QString folder;
    // The club's folder is named after its number: club 12 has Reports_Anp/12. Only an AppError is
    // taken to mean that there is no club; other exceptions pass through.
    try {
        folder = Datenpfad + QStringLiteral("Reports_Anp") + PfadTrenner
            + QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
    } catch (const AppError&) {
        folder.clear(); // no period open: no club whose layouts could be adapted
    }
    // Three cases share this message: no layout is loaded, the loaded file no longer exists, or
    // there is no club to look up a folder for.
    if (loaded.isEmpty() || !file.isFile() || folder.isEmpty()) {
        if (why)
            *why = QStringLiteral("Es ist kein anpassbares Layout geladen.\r\rAnpassen lassen sich die Layouts der "
                                  "Spendenbestätigungen Ihres Vereins. Bitte lassen Sie zuerst die Bestätigung "
                                  "anzeigen, deren Layout Sie bearbeiten möchten.");
        return QString();
    }
    // Compared as the file system resolves them, so that no link or ".."
    // leads from the club's folder to the program's templates.
    const QString clubFolder = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist resolves to an empty path, hence the first test. The layout
    // must lie directly in the folder: Reports_Anp/12/Brief.fr3 passes for club 12, whereas a
    // subfolder, another club's folder or Reports is refused. The case of the suffix does not
    // matter, so Brief.FR3 passes too.
    if (clubFolder.isEmpty() || file.canonicalPath() != clubFolder
        || file.suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) != 0) {
        if (why)
            *why = QStringLiteral("Das Layout „%1“ ist eine Vorlage des Programms und kann nicht bearbeitet werden."
                                  "\r\rAnpassen lassen sich nur die Layouts der Spendenbestätigungen, die im "
                                  "Ordner Ihres Vereins liegen.")
                       .arg(file.fileName());
        return QString();
    }
    return file.canonicalFilePath();
}

// The common gate before the designer, used by the print button's special press and by editLayout.
// True means the designer was called, not that the layout was changed.
bool TFrame_Sys_Drucken_1::designAdaptableLayout()
{
    QString why;
    // Only whether the path is empty matters here; the designer works on the layout already loaded
    // in the report.
    if (adaptableLayout(&why).isEmpty()) {
        showMessage(why);
        return false;
    }
    frxReport_Main.designReport(this);
    return true;
}

void TFrame_Sys_Drucken_1::editLayout()
{
    if (!designAdaptableLayout())
        return;
    // The pages in the preview still stem from the layout before the designer ran, so the report
    // is prepared again, then shown, then set to its first page. This happens even if nothing was
    // changed.
    frxReport_Main.prepareReport();
    frxReport_Main.showPreparedReport();
    frxPreview_Main->first();
}

void TFrame_Sys_Drucken_1::setVisible(bool visible)
{
    // Recorded before the base class acts, while the previous visibility can still be read. Qt's
    // show() and hide() come through setVisible too, so they are covered.
    PutBackOnError::recordVisibility(this, visible);
    QWidget::setVisible(visible);
}

bool TFrame_Sys_Drucken_1::event(QEvent* e)
{
    // This event arrives before the parent changes, so parentWidget() still gives the old one. The
    // guarded pointers turn null if the frame or the old parent is destroyed before the record is
    // played back.
    if (e->type() == QEvent::ParentAboutToChange && PutBackOnError::recording())
        PutBackOnError::record([rahmen = QPointer(this), eltern = QPointer(parentWidget()), verborgen = isHidden()] {
            if (!rahmen)
                return;
            rahmen->setParent(eltern);
            // Must follow setParent, which hides a widget; the visibility noted at recording time
            // is restored only afterwards.
            rahmen->setHidden(verborgen);
        });
    return QWidget::event(e);
}

// Replaces whatever the preview shows with the program's empty layout, in the order load, prepare,
// show, first page. Its file lies in Reports and not in a club's folder, so adaptableLayout
// refuses to have it edited.
void TFrame_Sys_Drucken_1::emptyPreview()
{
    frxReport_Main.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + QStringLiteral("Empty.fr3"));
    frxReport_Main.prepareReport();
    frxReport_Main.showPreparedReport();
    frxPreview_Main->first();
}
