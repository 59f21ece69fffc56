#pragma once

// Booking entry: the screen on which the bookings of one financial account
// are entered, changed and listed.

#include "platform/ui/Controls.h"

class TFrame_Buch_Master : public TFrame {
public:
    explicit TFrame_Buch_Master(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once booking entry
    // is built.
    void Bildschirmbereiten();
    void BildschirmBereitenErfassungBeenden();
    void SB_Erfass_BeendenClick(QObject* sender);
    void GegenKontoAktualisieren(int modus);
    void FillUStWertUndProz(int modus, bool schluesselGeaendert);
    void DirectUStBemErgaenzen();
    void DirectVorsteuerErgaenzen();
    void BuchungsGridfuellen();
    void StringGrid_Buchungen2SelChanged(QObject* sender);
    void KStAusfuellen();
    void BuchungVerbuchenGGfInklAnlagenReferenz();
    void BankGridfuellen();
    void BildschirmBereitenStartBank();
    void Bankimport_BankZeileAktualisieren_NeueBuchung();

    TLayout* Layout_Suche;
    TEdit* Edit_Such_Kto;
    TLayout* Layout_Buttons;
    TSpeedButton* SB_Buch_Man;
    TSpeedButton* SB_Buch_Bank;
    TSpeedButton* SB_Buch_Speichern;
    TSpeedButton* SB_Erfass_Beenden;
    TSpeedButton* SB_Betrag_Splitten;
    TSpeedButton* SB_Bankpos_manuell;
    TSpeedButton* SB_Bank_Umsatz;
    TSpeedButton* SB_Bank_loeschen;
    TSpeedButton* SB_Konten_Anpassen;
    TSpeedButton* SB_Buch_aender;
    TSpeedButton* SB_Verteilung;
    TSpeedButton* SB_Buch_kopieren;
    TSpeedButton* SB_Sortieren;
    TSpeedButton* SB_Buch_loeschen;
    TRectangle* RectBuchungen;
    TEdit* EditGegenkonto;
    TText* Text_Gegenkonto;
    TEdit* Edit_UStSchluessel;
    TEdit* Edit_UStSatz;
    TEdit* EditKst;
    TEdit* Edit_MWSTBemUstKZ;
    TEdit* Edit_MWSTVstKZ;
    TEdit* Edit_Bereich;
    TText* Text_Bereich;
    TLayout* Layout_Bemerkung;
    TRectangle* Rec_Bankinfos;
    TLayout* Layout_Grid;
    TStringGrid* StringGrid_Buchungen2;
    TStringGrid* StringGrid_Bank;
};

extern TFrame_Buch_Master* Frame_Buch_Master;
// Row of the booking list to select again after the list is refilled.
extern int GemerkteGridZeile;
