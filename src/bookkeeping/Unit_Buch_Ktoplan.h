#pragma once

// The chart-of-accounts screen: panels shown one at a time over the dimmed
// window. Chart management with its number entry (Unit_Buch_Ktoplan_Verwalten
// .cpp), the checks, defaults, history and writer of an account
// (Unit_Buch_Ktoplan_Konto.cpp), the VAT-key and income-statement-line
// pickers (Unit_Buch_Ktoplan_Schluessel.cpp), the financial-account chooser
// with the opening and correction panels, the chart report and the help
// switch (Unit_Buch_Ktoplan_Finanzkonten.cpp), and the contra-account,
// key-figure and tax-area pickers (Unit_Buch_Ktoplan_Auswahl.cpp). The
// panels are laid out in Unit_Buch_Ktoplan.cpp.

#include "platform/Money.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QDate>
#include <optional>

class QTreeWidget;

class TFrame_Buch_Ktoplan : public TFrame {
public:
    explicit TFrame_Buch_Ktoplan(QWidget* parent = nullptr);

    // ---- chart management (Unit_Buch_Ktoplan_Verwalten.cpp)
    void BildschirmVerwaltenBereiten();
    // 0 view, 1 edit.
    void BildschirmModusSetzen(int modus);
    void KontenGridFuellen();
    void GegenkontenGridFuellen();
    // True when a column that a foreign key declares as pointing to the
    // table holds the value in some row.
    bool ForeignKeyExist(const QString& tabelle, const QString& wert);
    void StringGrid_KontenVerwaltenSelChanged();
    void CornerButtonAbbrechenClick(QObject* sender);
    void CornerButtonKontoAendernClick(QObject* sender);
    void CornerButtonKontoloeschenClick(QObject* sender);
    void CornerButtonKtoNeuesKontoClick(QObject* sender);
    void CB_Aenderung_speichernClick(QObject* sender);
    void CB_Aenderung_AbbrechenClick(QObject* sender);
    void CornerButton_Neu_OkClick(QObject* sender);
    void CornerButton_Neu_AbbrechenClick(QObject* sender);
    void Edit_KtoVerwalt_SucheEnter();
    void Edit_KtoVerwalt_SucheKeyDown(int key);
    void ButtonKtoVerwalt_SucheClick(QObject* sender);
    void Edit_vorschl_iExit();
    // Dialog callbacks: the answer of the question (6 Yes, 7 No).
    void KontoLoeschenAusfuehren(int antwort);
    void EigenerKontenplanUmschalten(int antwort);

    // ---- account checks, defaults, history, writer (Unit_Buch_Ktoplan_Konto.cpp)
    // `feld` receives the field to correct when a check fails.
    bool KontoEingabenPruefen(QWidget** feld = nullptr);
    bool NeueKontonummerPruefen();
    // Without the VAT fields the class's proposed keys are stored unseen:
    // false, after its message, when one is no key of the period's chart.
    bool KlassenSchluesselPruefen(qint64 kontonummer);
    void UStVorgabenSetzen();
    void EuerVorgabenSetzen();
    void BereichsVorgabenSetzen(qint64 kontonummer);
    void KontoHistorieSchreiben(qint64 kontonummer);
    // 1 new account, 2 change.
    void KontoSpeichern(int modus, qint64 kontonummer);

    // ---- VAT-key and income-statement-line pickers (Unit_Buch_Ktoplan_Schluessel.cpp)
    // The VAT key picker with the keys valid at the date.
    void BildschirmUST(const QDate& datum);
    void BildschirmEUER();
    void SearchEditButton_UStClick(QObject* sender);
    void SearchEditButton_VStClick(QObject* sender);
    void CB_USt_UebernehmenClick(QObject* sender);
    void StringGrid_UStCellDblClick(int spalte, int zeile);
    void CB_UST_AbbrechenClick(QObject* sender);
    void Edit_Such_UstEnter();
    void Edit_Such_UstKeyDown(int key);
    void SearchEditButton_Such_UStClick(QObject* sender);
    void SearchEditButton1Click(QObject* sender);
    void SearchEditButton2Click(QObject* sender);
    void CB_EUER_UebernehmenClick(QObject* sender);
    void StringGridEuerCellDblClick(int spalte, int zeile);
    void CB_EUER_AbbrechenClick(QObject* sender);
    void Edit_Such_EuerEnter();
    void Edit_Such_EuerKeyDown(int key);
    void SearchEditButton_EuerClick(QObject* sender);
    void Edit_UStSchluesselExit();
    void Edit_VSt_SchluesselExit();
    void Edit_EUER_EinnExit();
    void Edit_EUER_AusgExit();

    // ---- financial accounts, openings, report, help (Unit_Buch_Ktoplan_Finanzkonten.cpp)
    void BildschirmFinKtoBereiten();
    // Writes the opening booking of a financial account of the current
    // period against its balance-carried-forward account. Asks and checks
    // nothing; an error of the database reaches the caller.
    void EroeffnungsbuchungErstellen(qint64 finKtoId, Money betrag, qint64 belegnummer, const QDate& datum);
    void Bildschirm_FinktoEroeffnenBereiten(qint64 kontonummer);
    void CB_Finkto_BebuchenClick(QObject* sender);
    void StringGridFinanzktos2CellDblClick(int spalte, int zeile);
    void CB_Finkto_EroeffnenClick(QObject* sender);
    void CB_Finkto_AnapssenClick(QObject* sender);
    void CB_Finkto_AbbrechenClick(QObject* sender);
    void CB_Eroeffnen_durchfuehrenClick(QObject* sender);
    void CB_Eroffnen_abbrechenClick(QObject* sender);
    void EditDatumEnter();
    void EditDatumExit();
    void Edit_EroeffBetragExit();
    void CB_EroeffkorregClick(QObject* sender);
    void CB_Eroeff_korreg_AbbrechenClick(QObject* sender);
    void Edit_korr_eroeff_DatumEnter();
    void Edit_korr_eroeff_DatumExit();
    void Edit_korr_eroeff_SaldoExit();
    // Both report buttons; the pressed one picks the whole or the own plan.
    void CB_Kto_Gesamt_PDFClick(QObject* sender);
    void SB_HelpClick(QObject* sender);
    void HilfeEinAus(QObject* sender);

    // ---- contra-account, key-figure and tax-area pickers (Unit_Buch_Ktoplan_Auswahl.cpp)
    // 1 booking entry, 0 cost centres.
    void BildschirmGegenktoBereiten(int modus);
    // Kind "Bemessung" or "Vorsteuer"; the key figures valid at the date.
    void BildschirmUSTKZ(const QString& art, const QDate& datum);
    // The tax-area picker preselected with the area code.
    void SteuerbereichSetzen(const QString& bereich);
    void CornerButtonKtoUebernehmenClick(QObject* sender);
    void StringGridGegenktoCellDblClick(int spalte, int zeile);
    void CB_GegenktoAbbrechenClick(QObject* sender);
    void RadioButton_alleChange(QObject* sender);
    void SearchEditButtonGegenktoClick(QObject* sender);
    void EditSearchGegenktoEnter();
    void EditSearchGegenktoKeyDown(int key);
    void CornerButtonFinKtoEröffnenClick(QObject* sender);
    void CornerButtonKontenVerwaltenClick(QObject* sender);
    void CB_USTKZ_UebernehmenClick(QObject* sender);
    void StringGridUSTKZCellDblClick(int spalte, int zeile);
    void CB_USTKZ_AbbrechenClick(QObject* sender);
    void SearchEditButtonUStKZClick(QObject* sender);
    void Edit_Such_USTKZEnterEnter();
    void Edit_Such_USTKZKeyDown(int key);
    void CB_Bereich_OKClick(QObject* sender);
    void SearchEditButton_BereichClick(QObject* sender);
    void Edit_Vorschl_BereichExit();

    // ---- state of the frame (one instance for the whole run)
    QString AlteKontenbezeichnung;
    // Id of the opening booking shown in the correction panel.
    qint64 KorrekturBuchungsID = 0;

    // ---- components
    TTabControl* TabControl_Ktoplan;
    TTabItem* TI_Kto_verwalten;
    TTabItem* TI_Neues_kto;
    TTabItem* TI_FinKto;
    TTabItem* TI_UST;
    TTabItem* TI_EUER;
    TTabItem* TI_Gegenkto;
    TTabItem* TI_USTKZ;
    TTabItem* TI_Bereich;

    // chart management
    TRectangle* Rect_KontoAnpassen;
    TEdit* Edit_KtoVerwalt_Suche;
    TSpeedButton* ButtonKtoVerwalt_Suche;
    TStringGrid* StringGrid_KontenVerwalten;
    TRectangle* Rect_Hilfe_Kto_Aendern;
    TSpeedButton* SB_Help_Kto_Aendern;
    TEdit* Editktonummer;
    TEdit* Edit_Kontenbezeichnung;
    TCheckBox* CheckBox_eigener;
    TLayout* Layout_USt;
    TEdit* Edit_UStSchluessel;
    TSpeedButton* SearchEditButton_USt;
    TText* Text_UStSchluessel;
    TEdit* Edit_VSt_Schluessel;
    TSpeedButton* SearchEditButton_VSt;
    TText* Text_VSt_Schluessel;
    TLayout* Layout_EUER;
    TEdit* Edit_EUER_Einn;
    TSpeedButton* SearchEditButton1;
    TText* Text_EUER_Einn;
    TEdit* Edit_EUER_Ausg;
    TSpeedButton* SearchEditButton2;
    TText* Text_EUER_Ausg;
    TLayout* Layout_Bereiche;
    TEdit* Edit_vorschl_i;
    TEdit* Edit_vorschl_v;
    TEdit* Edit_vorschl_w;
    TEdit* Edit_vorschl_z;
    TText* Text_Noch_zu_verteilen;
    TLayout* Layout_Bereich_SKR42;
    TEdit* Edit_Vorschl_Bereich;
    TSpeedButton* SearchEditButton_Bereich;
    TText* Text_Vorschl_Bereich;
    TLayout* Layout_StreuerPflichtig;
    TCheckBox* CheckBox_Steuerpflichtig;
    TLayout* Layout_Btn_Ktoplan_veralten_Normal;
    TCornerButton* CornerButtonAbbrechen;
    TCornerButton* CornerButtonKontoAendern;
    TCornerButton* CornerButtonKontoloeschen;
    TCornerButton* CornerButtonKtoNeuesKonto;
    TCornerButton* CB_Kto_Gesamt_PDF;
    TCornerButton* CB_Kto_Eigen_PDF;
    TLayout* Layout_Btn_Ktoplan_veralten_Speichern;
    TCornerButton* CB_Aenderung_speichern;
    TCornerButton* CB_Aenderung_Abbrechen;

    // number entry of a new account
    TRectangle* Rect_NeuesKto;
    TRectangle* Rect_Hilfe_Neues;
    TSpeedButton* SB_Help_Neues;
    QTreeWidget* TV_kto;
    TEdit* Edit_Neue_ktonummer;
    TCornerButton* CornerButton_Neu_Ok;
    TCornerButton* CornerButton_Neu_Abbrechen;

    // financial-account chooser
    TRectangle* Rect_FinktoAUswahl;
    TRectangle* Rect_Hilfe_Finkto;
    TSpeedButton* SB_Help;
    TStringGrid* StringGridFinanzktos2;
    TCornerButton* CB_Finkto_Bebuchen;
    TCornerButton* CB_Finkto_Eroeffnen;
    TCornerButton* CB_Finkto_Anapssen;
    TCornerButton* CB_Finkto_Abbrechen;

    // opening of a financial account
    TRectangle* Rect_FinKtoEroeff;
    TRectangle* Rect_Hilfe_FinktoEroeff;
    TSpeedButton* SB_Hilfe_FinktoEroeff;
    TText* TextKontoNr;
    TText* TextKontoBezeichnung;
    TEdit* Edit_EroeffBetrag;
    TEdit* EditDatum;
    TEdit* EditBelegnummer;
    TCornerButton* CB_Eroeffnen_durchfuehren;
    TCornerButton* CB_Eroffnen_abbrechen;

    // correction of an opening booking
    TRectangle* Rect_Eroeffn_korrigieren;
    TRectangle* Rect_Hilfe_EroeffKorreg;
    TSpeedButton* SB_Hilfe_EroeffKorreg;
    TText* Text_korr_eroeff_Ktonum;
    TText* Text_korr_eroeff_Ktobez;
    TEdit* Edit_korr_eroeff_Saldo;
    TEdit* Edit_korr_eroeff_Datum;
    TEdit* Edit_korr_eroeff_Beleg;
    TCornerButton* CB_Eroeffkorreg;
    TCornerButton* CB_Eroeff_korreg_Abbrechen;

    // VAT key picker
    TRectangle* Rect_USt_Ausw;
    TRectangle* Rect_Hilfe_Ust;
    TSpeedButton* SB_Help_Ust;
    TEdit* Edit_Such_Ust;
    TSpeedButton* SearchEditButton_Such_USt;
    TStringGrid* StringGrid_USt;
    TCornerButton* CB_USt_Uebernehmen;
    TCornerButton* CB_UST_Abbrechen;

    // income-statement line picker
    TRectangle* Rect_EUER_Auswahl;
    TRectangle* Rect_Hilfe_EUER;
    TSpeedButton* SB_Help_EUER;
    TEdit* Edit_Such_Euer;
    TSpeedButton* SearchEditButton_Euer;
    TStringGrid* StringGridEuer;
    TCornerButton* CB_EUER_Uebernehmen;
    TCornerButton* CB_EUER_Abbrechen;

    // contra-account picker
    TRectangle* Rect_GegenKontoAuswahl;
    TRectangle* Rect_Hilfe_Gegenkto;
    TSpeedButton* SB_Gegenkto_auswaehlen;
    TEdit* EditSearchGegenkto;
    TSpeedButton* SearchEditButtonGegenkto;
    TStringGrid* StringGridGegenkto;
    TGroupBox* GroupBox_Anzeigeoptionen;
    TRadioButton* RadioButton_alle;
    TRadioButton* RadioButton1;
    TText* Text_FinktoEroeffnen;
    TCornerButton* CornerButtonKtoUebernehmen;
    TCornerButton* CornerButtonFinKtoEröffnen;
    TCornerButton* CornerButtonKontenVerwalten;
    TCornerButton* CB_GegenktoAbbrechen;

    // key-figure picker
    TRectangle* Rect_USt_Kennz_auswahl;
    TText* TextUSTKZUeberschrift;
    TRectangle* Rect_Hilfe_UstKZ;
    TSpeedButton* SB_Help_UstKZ;
    TEdit* Edit_Such_USTKZ;
    TSpeedButton* SearchEditButtonUStKZ;
    TStringGrid* StringGridUSTKZ;
    TCornerButton* CB_USTKZ_Uebernehmen;
    TCornerButton* CB_USTKZ_Abbrechen;

    // tax-area picker
    TRectangle* Rect__Bereich_SKR42;
    TRectangle* Rect_Hilfe_Bereich;
    TSpeedButton* SB_Hilfe_Bereich;
    TRadioButton* RadioButton_Bereich_1;
    TRadioButton* RadioButton_Bereich_2;
    TRadioButton* RadioButton_Bereich_3;
    TRadioButton* RadioButton_Bereich_4;
    TRadioButton* RadioButton_Bereich_9;
    TCornerButton* CB_Bereich_OK;
    TCornerButton* CB_Bereich_Abbrechen;

private:
    void verbinden();
    // The non-deductible switch of the chart panel: an income-statement
    // chart, the box shown and ticked.
    bool nichtAbzugsfaehig() const;
    // Keeps the selected row of the account list across a rebuild.
    void verwaltenMitAuswahl();
    // The captions of the share fields follow their fields.
    void anteileAnordnen();
    // The number in the first column of a chooser's selected row; none
    // when that row holds no number.
    static std::optional<qint64> gewaehlteNummer(const TStringGrid* grid);
    // Whether a financial account has a booking of the period (deleted
    // rows count).
    bool finanzkontoEroeffnet(qint64 kontoId);
    // The four checks of the opening and correction panels; the entries
    // when they pass, otherwise after the message with the field emptied.
    struct Eroeffnungsangaben {
        QDate datum;
        qint64 beleg = 0;
        Money betrag;
    };
    std::optional<Eroeffnungsangaben> eroeffnungPruefen(TEdit* datum, TEdit* beleg, TEdit* betrag);
    // Back to the panel that opened the opening panel.
    void eroeffnungZurueck();
    // Runs the text search of a picker's search field over its first two
    // columns.
    static void suchen(TStringGrid* grid, TEdit* suchfeld);
};

extern FrameZeiger<TFrame_Buch_Ktoplan> Frame_Buch_Ktoplan;
// Who opened a panel of the chart screen; its buttons return by them.
extern QString KontenplanAufrufer;
extern QString AuswahlAufrufer;
extern QString EroeffnungAufrufer;
