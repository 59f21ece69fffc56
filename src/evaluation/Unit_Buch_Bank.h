#pragma once

// Bank statement import and matching: the import panels shown over the
// booking screen, the import grid that file readers and the clipboard fill,
// the pipeline that takes its rows into bankdaten, the column profiles of
// the accounts and the reconciliation of the bank lines with the bookings.

#include "evaluation/Unit_Buch_Bank_Formate.h"
#include "platform/Money.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVector>
#include <optional>

// The cells of the import grid: a fixed number of rows of text cells.
class BankGridModell : public QAbstractTableModel {
public:
    BankGridModell(int zeilen, const QStringList& ueberschriften, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QString& zelle(int spalte, int zeile) const
    {
        static const QString leer;
        return m_zellen.isEmpty() ? leer : m_zellen[zeile * m_spalten + spalte];
    }
    // Without a change signal: bulk writers end with alleGeaendert().
    void setzen(int spalte, int zeile, const QString& text);
    void alleGeaendert();
    void leeren();

private:
    int m_zeilen;
    int m_spalten;
    QStringList m_ueberschriften;
    // Every cell of every row, made at the first text written: the grid
    // stays empty until a statement comes in.
    QVector<QString> m_zellen;
};

class TFrame_Buch_Bank : public TFrame {
public:
    explicit TFrame_Buch_Bank(QWidget* parent = nullptr);

    // The grid columns in design order (logical column numbers).
    enum Spalte {
        C_Datum = 0,
        C_Betrag = 1,
        C_Empfaenger = 2,
        C_Verwend = 3,
        C_Soll_Haben = 4,
        C_Platz_1 = 5, // C_Platz_1 … C_Platz_19 follow
        C_Uni = 24,
        kSpalten = 25
    };
    static constexpr int kZeilen = 10000;

    // ---- screen, paste and pipeline (Unit_Buch_Bank.cpp, Unit_Buch_Bank_Import.cpp)
    void Bildschirmbereiten_Start();
    void CB_CSV_EinfuegenClick(QObject* sender);
    void CB_CSV_loeschenClick(QObject* sender);
    void CB_CSV_DateiClick(QObject* sender);
    void CB_CSV_AbbrechenClick(QObject* sender);
    void CB_USTKZ_AbbrechenClick(QObject* sender);
    void CB_CSV_UebernehmenClick(QObject* sender);
    void SpeedButtonH1Click(QObject* sender);
    void HilfeEinAus(QObject* sender);
    static QString ErlaubteZeichenFiltern(const QString& text);
    // The pipeline steps; the last one gives the number of lines inserted.
    // The filters give their notice about the lines they leave out (empty
    // when they leave none), to be shown once the import is committed.
    bool CSV_Pruefung();
    bool ImportGridPruefen();
    void Bankdaten_tmp_Fuellen();
    void Bankdaten_tmp_PeriodeFiltern();
    void Bankdaten_tmp_DoppelteFiltern();
    int Bankdaten_Einfuegen();
    // Fills the grid from clipboard-like text, one line per row, its cells
    // laid out by the visible columns (missing ones stay empty); the grid is
    // emptied first. A line with more cells than columns refuses the whole
    // text, and the grid stays as it was.
    void TextEinfuegen(const QString& text);

    // ---- column profiles (Unit_Buch_Bank_Spalten.cpp)
    void SpaltenAusProfilAufbauen();
    static QString SpaltenCodeUmsetzen(const QString& text);
    static QString SpaltenCodeKomponente(const QString& code);
    QString SpaltenProfil();
    void SpaltenProfilSpeichern(const QString& profil);
    // Saves the profile and builds the columns from it, in one transaction.
    void SpaltenProfilUebernehmen(const QString& profil);
    void CB_SpaltenClick(QObject* sender);
    void CB_VolksbankClick(QObject* sender);
    void C_SparkasseClick(QObject* sender);
    void CB_PostbankClick(QObject* sender);
    void SpeedButtonAddClick(QObject* sender);
    void SpeedButtonDeleteClick(QObject* sender);
    void SpeedButtonUpClick(QObject* sender);
    void SpeedButtonDownClick(QObject* sender);
    void CornerButtonOKClick(QObject* sender);
    void CornerButtonAbbrechenClick(QObject* sender);

    // ---- statement files (Unit_Buch_Bank_Dateien.cpp); each pair of date
    // buttons shares one handler, the sender tells the date.
    void CB_XML_Datei_BClick(QObject* sender);
    void CB_CSV_Raiba_WClick(QObject* sender);
    void CB_Sparkasse_WClick(QObject* sender);
    void CB_PayPal_CSVClick(QObject* sender);
    void CB_HBCIClick(QObject* sender);
    void CB_CSV_Raiba_HilfeClick(QObject* sender);
    // What a reader made of a file: its profile stored and laid out, its rows
    // in the emptied grid, then its refusal or the import.
    void DateiErgebnisUebernehmen(const BankDateiErgebnis& erg);

    // ---- reconciliation (Unit_Buch_Bank_Abgleich.cpp)
    void Bank_Finkto_Aktualisieren();

    // ---- deletion of bank lines (Unit_Buch_Bank_Loeschen.cpp)
    // Fills the delete panel before the booking screen shows it and after
    // every deletion.
    void Bildschirmbereiten_Bank_Loeschen();
    void CB_Bank_LoeschClick(QObject* sender);
    void CornerButton1Click(QObject* sender);
    void Bank_Zeitraum_Loeschen();
    enum LoeschSpalte { C_LStatus, C_LDatum, C_LBetrag, C_LAuftraggeber, C_LEmpfaenger, C_LVerwendung, C_LID };

    // ---- grid access by logical column
    QString Zelle(int spalte, int zeile) const { return BankModell->zelle(spalte, zeile); }
    void ZelleSetzen(int spalte, int zeile, const QString& text);
    bool SpalteSichtbar(int spalte) const;
    // The logical columns shown, in display order.
    QList<int> SichtbareSpalten() const;
    static QString SpaltenName(int spalte);
    // A date of the grid as the German date reading takes it.
    static std::optional<QDate> GridDatum(const QString& text);
    // An amount of the grid (decimal comma), none when it is no number.
    static std::optional<Money> GridBetrag(const QString& text);

    TTabControl* TabControl;
    TTabItem* TI_Bank_Import;
    TTabItem* TI_Bank_Inport_csv;
    TTabItem* TI_Bank_loesch;
    TTabItem* TI_Bank_Import_CSV_Spalten;
    TRectangle* Rect_Bank_Import_start;
    TRectangle* Rect_Bank_CSV;
    TRectangle* Rect_Import_CSV_Spalten;
    TRectangle* Rect_Bank_loesch;
    TSpeedButton* SpeedButtonH1;
    TSpeedButton* SpeedButtonH2;
    TSpeedButton* SpeedButtonH3;
    TSpeedButton* SpeedButtonH4;
    TText* Text_Kto_Info;
    TText* Text_Kto_Info2;
    TText* Text_Kto_Info3;
    QTableView* StringGrid_Bank;
    BankGridModell* BankModell;

    // start panel
    TCornerButton* CB_XML_Datei_B;
    TCornerButton* CB_XML_Datei_W;
    TCornerButton* CB_CSV_Raiba_W;
    TCornerButton* CB_CSV_Raiba_B;
    TCornerButton* CB_Sparkasse_W;
    TCornerButton* CB_Sparkasse_B;
    TCornerButton* CB_PayPal_CSV;
    TCornerButton* CB_CSV_Datei;
    TCornerButton* CB_HBCI;
    TCornerButton* CB_USTKZ_Abbrechen;
    TCornerButton* CB_CSV_Raiba_Hilfe;
    TCornerButton* CB_Sparkasse_Hilfe;
    TCornerButton* CB_PayPal_Hilfe;
    // CSV panel
    TCornerButton* CB_CSV_Einfuegen;
    TCornerButton* CB_CSV_Uebernehmen;
    TCornerButton* CB_CSV_loeschen;
    TCornerButton* CB_CSV_Abbrechen;
    TCornerButton* CB_Spalten;
    TCornerButton* CB_Volksbank;
    TCornerButton* C_Sparkasse;
    TCornerButton* CB_Postbank;
    // column editor
    TStringGrid* SG_Alle;
    TStringGrid* SG_Auswahl;
    TSpeedButton* SpeedButtonAdd;
    TSpeedButton* SpeedButtonDelete;
    TSpeedButton* SpeedButtonUp;
    TSpeedButton* SpeedButtonDown;
    TCornerButton* CornerButtonOK;
    TCornerButton* CornerButtonAbbrechen;
    // delete panel
    TStringGrid* StringGrid_loesch;
    TDateEdit* DateEdit_von;
    TDateEdit* DateEdit_bis;
    TCornerButton* CB_Bank_Loesch;
    TCornerButton* CornerButton1;
    TCornerButton* CB_Bank_loesch_Abbrechen;

private:
    // The message of the reader whose rows the import takes; the import's
    // own one when empty.
    QString m_dateiFormatFehler;
    // ImportGridPruefen and CSV_Pruefung (with its protocol lines) without
    // showing the refusal: its message, empty when the grid passes.
    QString ImportGridMeldung();
    QString ZeilenPruefen();
    // The checked grid into bankdaten together with the bank-assisted entry
    // that shows the lines, then the grid emptied and the panel closed. The
    // notices about lines left out show once the data file is free.
    void BankdatenUebernehmen();
    void ListenSchreiben(const QStringList& alle, const QStringList& auswahl);
    QStringList ListeVon(TStringGrid* g) const;
};

extern FrameZeiger<TFrame_Buch_Bank> Frame_Buch_Bank;
