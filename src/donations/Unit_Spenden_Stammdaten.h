#pragma once

// Issuer master data of the donation receipts (columns sp_... of the
// period's vereinsstamm row) with the pick list of standard texts, and the
// booking choice from which a donation is prefilled
// (Unit_Spenden_Stammdaten_Fibu.cpp).

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QStringList>

class TFrame_Spenden_Stammdaten : public TFrame {
public:
    explicit TFrame_Spenden_Stammdaten(QWidget* parent = nullptr);

    // Master data panel: reads the period's row into the fields.
    void Bildschirmbereiten();
    void Fill();
    void BT_Stamm_SpeichernClick(QObject* sender);
    void BT_Stamm_CancleClick(QObject* sender);
    void SEB_FoerderTextClick(QObject* sender);
    void SEB_Best_textClick(QObject* sender);
    void CB_Text_uebernehmenClick(QObject* sender);
    void CB_Text_TextClick(QObject* sender);
    void SP_Hilfe1Click(QObject* sender);

    // Booking choice: true when the chart has accounts with bookings to
    // offer (the caller then shows Rect_Spenden_Aus_Fibu).
    bool FinKtoUebernBildschirm();
    void BuchungenSpendenkontoFuellen();
    void ComboBox_KontenChange();
    void CB_Spende_ErstellenClick(QObject* sender);

    TRectangle* Rect_Spenden_Stamm;
    TRectangle* Rect_Hilfe_Stamm;
    TSpeedButton* SP_Hilfe1;
    TEdit* E_Verein;
    TEdit* E_Vorsitz;
    TEdit* E_Strasse;
    TEdit* E_PLZ;
    TEdit* E_Ort;
    TEdit* C_Forderungstext;
    TSpeedButton* SEB_FoerderText;
    TEdit* E_Finanzamt;
    TEdit* E_Steuernummer;
    TDateEdit* DE_Datum;
    TEdit* E_Veranlagungszeitraum;
    TEdit* E_Bestaetigung;
    TSpeedButton* SEB_Best_text;
    TCornerButton* BT_Stamm_Cancle;
    TCornerButton* BT_Stamm_Speichern;

    TRectangle* Rect_Text_auswahl;
    TRectangle* Rect_Hilfe_Text;
    TSpeedButton* SP_Hilfe2;
    TText* Label_Textauswahl;
    QListWidget* ListBox_Text;
    TCornerButton* CB_Text_Text;
    TCornerButton* CB_Text_uebernehmen;

    TRectangle* Rect_Spenden_Aus_Fibu;
    TRectangle* Rect_Hilfe_Fibu;
    TSpeedButton* SB_Help2;
    TComboBox* ComboBox_Konten;
    TStringGrid* StringGrid_Sp_Buch;
    TCornerButton* CornerButton1;
    TCornerButton* CB_Spende_Erstellen;

private:
    bool m_kontenWechselAktiv = false;
};

extern FrameZeiger<TFrame_Spenden_Stammdaten> Frame_Spenden_Stammdaten;
// Position of the account list last chosen for a donation from a booking;
// 9999998 = nothing chosen yet (the donation account is preselected).
extern int SpendenkontoIndex;
// The purposes of the pick list, each phrased to follow "Förderung".
const QStringList& SpendenFoerderTexte();
// The cell of the donation column of a booking without a live donation.
extern const QString KeineSpendeAngelegt;
