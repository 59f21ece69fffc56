#pragma once

// The asset picker (choose an asset to open, the asset that takes a
// purchase, or either side of a transfer), the panel shown when the period
// has no asset yet, the decision between a new and an existing asset after
// a purchase, and the transfer between two assets
// (Unit_Anlage_Uebersicht_Umbuchung.cpp).

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Anlage_Uebersicht : public TFrame {
public:
    explicit TFrame_Anlage_Uebersicht(QWidget* parent = nullptr);

    // Fills the list for UebersichtModus; true when it holds an asset.
    bool BildschirmBereitenUebersicht();
    // The list of the period's assets to choose from, or the panel saying
    // there is none yet.
    void AuswahlZeigen();
    void CB_OKClick(QObject* sender);
    void CB_AbbrechenClick(QObject* sender);
    void CK_Anlage_Ueber_Neue_AnlageClick(QObject* sender);
    void CK_Anlage_Ueber_BestehendeClick(QObject* sender);
    void CB_Anlage_Ueber_AbbrechenClick(QObject* sender);
    void CB_AlteAnlageClick(QObject* sender);
    void CB_STart_ohneAnlage_AbbrechenClick(QObject* sender);
    void SB_Anl_ZugangClick(QObject* sender);

    // ---- transfer (Unit_Anlage_Uebersicht_Umbuchung.cpp)
    void Bildschirmbereiten_Umbuchung();
    bool UmbuchungPruefen();
    void CB_umbuch_OKClick(QObject* sender);
    void CB_umbuch_AbbrechenClick(QObject* sender);
    void BT_Such_Umbuch_Anl_AbgangClick(QObject* sender);
    void BT_Such_Umbuch_Anl_ZugangClick(QObject* sender);
    void Edit_Umbuch_AnlEnter(QObject* sender);
    void Edit_Umbuch_AnlExit(QObject* sender);
    void Edit_Umbuch_WertExit(QObject* sender);
    void DateEdit_UmbuchExit(QObject* sender);

    TTabControl* TabControl;

    TRectangle* Rect_Anlagenliste;
    TText* TextUeberschrift;
    TText* Test_Info;
    TStringGrid* StringGridAnlagen;
    TCornerButton* CB_OK;
    TCornerButton* CB_Abbrechen;
    TSpeedButton* SB_Anl_Ausw;

    TRectangle* Rect_NochKeineAnlageVorhanden;
    TCornerButton* CB_AlteAnlage;
    TCornerButton* CB_STart_ohneAnlage_Abbrechen;
    TSpeedButton* SB_Anl_keineANlage;

    TRectangle* Rect_Neue_Zuakt;
    TCornerButton* CK_Anlage_Ueber_Neue_Anlage;
    TCornerButton* CK_Anlage_Ueber_Bestehende;
    TCornerButton* CB_Anlage_Ueber_Abbrechen;
    TSpeedButton* SB_Anl_Zugang;

    TRectangle* Rect_Umbuchung;
    TDateEdit* DateEdit_Umbuch;
    TEdit* Edit_Umbuch_Anl_Abgang;
    TSpeedButton* BT_Such_Umbuch_Anl_Abgang;
    TText* Text_Umbuch_Anl_Abgang;
    TEdit* Edit_Umbuch_Anl_Zugang;
    TSpeedButton* BT_Such_Umbuch_Anl_Zugang;
    TText* Text_Umbuch_Anl_Zugang;
    TEdit* Edit_Umbuch_Wert;
    TCornerButton* CB_umbuch_OK;
    TCornerButton* CB_umbuch_Abbrechen;
    TSpeedButton* SB_Anl_Umbuchung;

private:
    void umbuchungLayout();
};

extern FrameZeiger<TFrame_Anlage_Uebersicht> Frame_Anlage_Uebersicht;
// What the picker is opened for: "Auswahl", "Zugang", "Umbuchung1", "Umbuchung2".
extern QString UebersichtModus;
// The text of a transfer asset-number field when it got the focus.
extern QString UmbuchFeldAlt;
