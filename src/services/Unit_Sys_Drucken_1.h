#pragma once

// The report frame: every printed list and form of the program runs through
// it. Printing screens fill its queries, load a template into
// frxReport_Main, set memo texts, prepare the report and show it in
// frxPreview_Main; the tool bar prints, exports, pages and zooms.
//
// The queries run on the data module's connection, so the frame is made
// after Form_DataCon.

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Dataset.h"
#include "services/FrameZeiger.h"

#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QPrinter;
class QToolButton;

class TFrame_Sys_Drucken_1 : public QWidget {
public:
    explicit TFrame_Sys_Drucken_1(QWidget* parent = nullptr);
    ~TFrame_Sys_Drucken_1() override;

    // ---- queries (each bound to the report dataset of its user name)
    Dataset Qu_Druck_Vereinsstamm;   // "Vereinsdaten"
    Dataset Qu_Druck_ktoplan;        // "Kontenplan"
    Dataset Qu_Druck_Anlagen;        // "Anlagen"
    Dataset Qu_Druck_Anlagen_SKR42;  // "Anlagen" in chart mode 5 (re-bound by the asset reports)
    Dataset Qu_buchungen;            // "buchungen"
    Dataset Qu_buchungen_I;          // "buchungen_i"
    Dataset Qu_buchungen_V;          // "buchungen_v"
    Dataset Qu_buchungen_Z;          // "buchungen_z"
    Dataset Qu_buchungen_W;          // "buchungen_w"
    Dataset Qu_buchungen_S;          // "buchungen_s"
    Dataset Qu_buchungen_KZ_level;   // "buchungen_KZ_level"
    Dataset Qu_kto_historie;         // "Kto_Historie"
    Dataset Qu_Druck_Ust;            // "USt_Ust_Buchungen"
    Dataset Qu_Druck_Vst;            // "USt_VST_Buchungen"
    Dataset Qu_Druck_ohne_ust_vst;   // "UST_ohneUSTundVSt"
    Dataset Qu_Ust_Salden;           // "Ust_Salden"
    Dataset Qu_Ust_Kennzahlen;       // "Ust_Kennzahlen"
    Dataset QU_EUER;                 // "EUER_Zahlen"
    Dataset Qu_frei;                 // "frei"
    Dataset Qu_frei_2;               // "frei_2"
    Dataset Qu_frei_3;               // "frei_3"

    // ---- report object, its dataset "Anlagen" and the preview
    Report frxReport_Main;
    ReportDataset* frxDBDataset_Anlagen = nullptr;
    // "Spenden": the donations of the receipts screen, bound to its query
    // once both frames exist.
    ReportDataset* frxDBDataset_Spenden = nullptr;
    ReportPreview* frxPreview_Main = nullptr;

    // ---- tool bar
    QToolButton* SB_Drucken = nullptr;
    QToolButton* SB_PDF = nullptr;
    QToolButton* SB_Exportieren = nullptr;
    QLabel* T_PDF = nullptr;     // caption of SB_PDF
    QLabel* T_Export = nullptr;  // caption of SB_Exportieren; "PDF 2" exports a PDF directly
    QToolButton* SB_Erste_Seite = nullptr;
    QToolButton* SB_Naechste_Seite = nullptr;
    QToolButton* SB_Vorherige_Seite = nullptr;
    QToolButton* SB_Letzte_Seite = nullptr;
    QToolButton* SB_Ganze_Seite = nullptr;
    QToolButton* SB_Seiten_Breite = nullptr;
    QToolButton* SB_Vergroessern = nullptr;
    QToolButton* SB_Verkleinern = nullptr;

    // ---- operations of the printing screens
    void Qu_Druck_schliessen();
    void SetzString(const QString& Memofeld, const QString& Wert);
    void PDFDrucken();

    // ---- handlers
    void SB_DruckenClick();
    void SB_DruckenMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void SB_PDFClick() { PDFDrucken(); }
    void SB_ExportierenClick();
    void SB_Erste_SeiteClick() { frxPreview_Main->first(); }
    void SB_Vorherige_SeiteClick() { frxPreview_Main->prior(); }
    void SB_Naechste_SeiteClick() { frxPreview_Main->next(); }
    void SB_Letzte_SeiteClick() { frxPreview_Main->last(); }
    void SB_VergroessernClick() { frxPreview_Main->setZoom(frxPreview_Main->zoom() + 0.25); }
    void SB_VerkleinernClick() { frxPreview_Main->setZoom(frxPreview_Main->zoom() - 0.25); }
    void SB_Ganze_SeiteClick() { frxPreview_Main->setZoomMode(ReportPreview::ZoomMode::WholePage); }
    void SB_Seiten_BreiteClick() { frxPreview_Main->setZoomMode(ReportPreview::ZoomMode::PageWidth); }

    // ---- entry points of the command dispatcher
    // "Bericht_Export": exports the report shown in the preview in the
    // format ("PDF", "XML", "RTF", "CSV", "TXT", "JPG", "BMP", "HTML") to a
    // file the user chooses; any other format exports nothing.
    void exportReport(const QString& format);
    // "Spenden_Layout_Bearbeiten_Aufrufen": the layout editor on the loaded
    // template, then the report prepared again and shown from its first page.
    // Only a layout the club may adapt opens; otherwise a message says why.
    void editLayout();
    // The loaded template when it is a layout the club may adapt: a file of
    // its own folder Reports_Anp/<club number>/ (never one of the program's
    // templates). Otherwise empty, and `why` tells the user why in German.
    QString adaptableLayout(QString* why = nullptr);
    // Loads Reports/Empty.fr3 of the data folder, prepares and shows it.
    void emptyPreview();

    // Every query of the frame (closed with all other datasets on navigation).
    QList<Dataset*> queries();

    // The print dialog; true when the user chose to print. Tests replace it.
    std::function<bool(QPrinter&, int pageCount)> printDialog;

    // Shown, hidden or moved to another screen by a user action that stops
    // with an error, the frame goes back where it was (PutBackOnError).
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    // The buttons' captions where the bar has room for them; else the
    // buttons show their pictures only, the caption as tooltip.
    void captionsToWidth();
    QList<QLabel*> m_captions;
    // The layout editor on the loaded template when the club may adapt it;
    // false (after saying why) when it may not.
    bool designAdaptableLayout();
    void bindDatasets();
};

// The one report frame, shared by every report screen.
extern FrameZeiger<TFrame_Sys_Drucken_1> Frame_Sys_Drucken_1;
