#pragma once

// The document archive ("Belegablage") of the open booking period: the list
// of live documents with its restrictions, search and sort, capture, view,
// delete, assignment, the store settings and the system functions. The
// booking screen creates it once, hands over new, changed and deleted
// booking ids, and shows it over itself.

#include "documents/Unit_Doku_Utils.h"
#include "platform/report/Report.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;

class ReportPreview;

enum class TServerUmzug { sU_keinUmzug, sU_KeyPrüfen, sU_KeyGeprüft };

// Outcome of a check run over all documents.
enum class TPruefErgebnis { Abgeschlossen, Abgebrochen, Fehlgeschlagen };

class TFrame_Doku_Master : public TFrame {
public:
    explicit TFrame_Doku_Master(QWidget* parent = nullptr);
    ~TFrame_Doku_Master() override;

    // Reads the store settings of the open period into the settings record;
    // true when a store is configured.
    bool EinstellungenEinlesen();
    // Prepares the archive for showing with the rows of the booking
    // screen's bank list and bookings list (-1 none).
    void Init(int StringGrid_Bank_Selected, int StringGrid_Buchungen2_Selected);
    void EnableControls();
    void StringGrid_Dokumente_Fuellen(const QString& sOrder, bool bDesc);
    // True when another period of the club holds a settings generation at
    // least as high as this period's.
    bool CheckIfDeleteIsPossible();
    void _DoLoeschen();

    // ---- documents of bookings
    // The documents follow the booking written in the caller's transaction.
    // A failure fails that write: it travels as its error (another program
    // holding the data file as the data file's own), so that the write's
    // handler rolls back and shows the one message with the data file free.
    void TempModulIDErsetzen(const QString& NeueModulID);
    void AlteModulIDErsetzen(const QString& AlteModulID, const QString& NeueModulID);
    // The documents of an entry that is dropped leave it without assignment
    // in the caller's write (or in one of their own). The files of those
    // captured for it leave the store once that write has committed, when
    // its messages show too, and only then are their rows marked deleted;
    // a rollback removes no file. A file that stays on the store, or a mark
    // the data file refuses, leaves the document without assignment. False
    // once the store or that mark failed (told); inside the caller's write
    // always true.
    bool TempModulIDLoeschen(bool PreviousWindow);
    // True when documents are attached to the booking being entered.
    bool TempDokumenteVorhanden() const;
    void BelegZuordnen();

    // ---- audit, server move, local backup
    void AuditDurchführen();
    void Audit_AusgabeInReport();
    void ServerUmzugDurchführen();
    void ServerUmziehen();
    void BackUpLokalDurchführen();
    TPruefErgebnis DokumentePruefenUndLaden(bool audit);
    bool DokumentAufServerVorhanden(qint64 id, const QString& servername);
    bool DokumentLadenUndPruefen(qint64 id, const QString& servername, const QString& dateiname,
                                 const QString& kontrollwert, bool kopieLoeschen, bool verbindungHalten,
                                 TDokuHandle handle);

    // ---- handlers
    void ButtonOKClick();
    void CornerButtonNeuerBelegClick();
    void CornerButtonBelegBearbeitenClick();
    void CornerButtonAnzeigenClick();
    void StringGrid_DokumenteCellDblClick(int row);
    void ButtonMarkierteSpeichernLoeschenClick();
    void CornerButtonServerKonfigClick();
    void CornerButtonWiederZuordnenClick();
    void StringGrid_DokumenteCellClick(int row);
    void StringGrid_DokumenteHeaderClick(int column);
    void RadioButtonAktBuchungsposClick();
    void RadioButtonDatumClick();
    void RadioButtonBelegartClick();
    void RadioButtonSachkontoClick();
    void RadioButtonOhneZuordnungClick();
    void RadioButtonOhneEinschraenkungClick();
    void SearchEditButton_Such_BemClick();
    void Edit_Such_BemKeyDown(int key);
    void Edit_Such_BemEnter();
    void Edit_Such_BemExit();
    void SP_Hilfe1Click();
    void SpeedButton_HilfeClick();

    // ---- routines of the unit working on the frame
    void SachkontenFuellen();
    // Date ('dd.mm.yyyy') and amount text of the booking a module id names.
    void BuchungsdatenLesen(const QString& modulId, QString& datum, QString& betrag);
    void SortierungUmschalten(int column);
    void DokumentAnzeigen();
    bool DokumentAufServerLoeschen(const QString& servername, bool verbindungHalten, TDokuHandle handle);
    // The columns the grid may be sorted by, in the order of their captions.
    static const QList<QPair<QString, QString>>& Sortierspalten();

    // ---- components
    TRectangle* RectangleDialog;
    TText* Text_Titel;
    TStringGrid* StringGrid_Dokumente;
    TGroupBox* GroupBox_Einschraenkungen;
    TRadioButton* RadioButtonAktBuchungspos;
    TRadioButton* RadioButtonDatum;
    TDateEdit* DateEditDokuVon;
    TDateEdit* DateEditDokuBis;
    TRadioButton* RadioButtonBelegart;
    TComboBox* ComboBoxBelegart;
    TRadioButton* RadioButtonSachkonto;
    TComboBox* ComboBoxSachkonto;
    TRadioButton* RadioButtonOhneZuordnung;
    TRadioButton* RadioButtonOhneEinschraenkung;
    TEdit* Edit_Such_Bem;
    TSpeedButton* SearchEditButton_Such_Bem;
    TCornerButton* CornerButtonNeuerBeleg;
    TCornerButton* CornerButtonAnzeigen;
    TCornerButton* CornerButtonBelegBearbeiten;
    TCornerButton* ButtonMarkierteSpeichernLoeschen;
    TCornerButton* CornerButtonServerKonfig;
    TCornerButton* CornerButtonWiederZuordnen;
    TCornerButton* ButtonOK;
    TRectangle* ScrollBox_1;
    TSpeedButton* SP_Hilfe1;
    TSpeedButton* SpeedButton_Hilfe;

    // The audit report: datasets of complete document rows, the report and
    // its preview window.
    Dataset FDMemTable_Audit_DokNotExist;
    Dataset FDMemTable_Audit_DokNotHash;
    Report frxReport_Audit;
    QWidget* Fenster_Audit = nullptr;
    ReportPreview* frxPreview_Audit = nullptr;
    // The print dialog of its print button: false when the user cancels
    // (tests print to a file instead).
    std::function<bool(QPrinter&, int pageCount)> druckDialog;

    // ---- state
    QString m_sModulID;
    QString m_sModulID_FktoReferenz;
    TServerUmzug m_Mod_ServerUmzug = TServerUmzug::sU_keinUmzug;
    QString m_sHost;
    bool m_bExceptionOccured = false;
    int m_StringGrid_Bank_Selected = -1;
    int m_StringGrid_Buchungen2_Selected = -1;

    QStringList m_sFilesAufServer;
    QString m_sSortColumn = QStringLiteral("zaehler");
    bool m_bDesc = true;
    int m_iLinemerker = 0;
    QString m_FileForDocumentViewer;
    int m_TempFileCount = 0;
    QList<qint64> m_lDokNotExist;
    QList<qint64> m_lDokNotHash;
    int m_ComboBoxSachkonto_ItemIndex = 0;
    // Set while the program itself sets the dates and the document type: the
    // restriction does not load then. No signal blocker, so that the fields
    // record what they showed before.
    bool m_stillSetzen = false;

    // The placeholder of the empty search field.
    static const QString SuchPlatzhalter;
    // The six document types in the order of the filter list.
    static const QStringList FilterBelegarten;

private:
    void SuchPlatzhalterSetzen();
    bool NeueBuchungInErfassung() const;
    void AuditFensterZeigen();
    // Rows of both lists of the check run, by their ids.
    void AuditTabelleFuellen(Dataset& tabelle, const QList<qint64>& ids);
};

extern TFrame_Doku_Master* Frame_Doku_Master;

// Brings the open period's store settings up to the club's newest generation.
void EinstellungenUebernehmen();
