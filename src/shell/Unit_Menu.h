#pragma once

// The side menu of an open club period: the four work areas, booking years,
// backup, help, remote support and the end of the program.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Menu : public TFrame {
public:
    explicit TFrame_Menu(QWidget* parent = nullptr);

    void SB_BuchhaltungClick(QObject* sender);
    void SB_AnlagenClick(QObject* sender);
    void SK_KostenClick(QObject* sender);
    void SB_SpendenClick(QObject* sender);
    void SB_BuchungsjahreClick(QObject* sender);
    void SB_DatensicherungClick(QObject* sender);
    void SB_HilfeClick(QObject* sender);
    void SB_EinstellungenClick(QObject* sender);
    void CB_Info_USTClick(QObject* sender);
    void SB_CloseClick(QObject* sender);
    void TrackBar1Change(QObject* sender);
    // The club's name and the period in the information area.
    void showClubAndPeriod(const QString& vereinsname, const QString& periode);
    // The VAT info button is offered for periods beginning in 2020 or 2021.
    void CoronaHilfeButton();

    TRectangle* Rec_Base_Menu;
    TRectangle* Rec_Menu_Left;
    TSpeedButton* SB_Buchhaltung;
    TSpeedButton* SB_Anlagen;
    TSpeedButton* SK_Kosten;
    TSpeedButton* SB_Spenden;
    TSpeedButton* SB_Buchungsjahre;
    TSpeedButton* SB_Datensicherung;
    TSpeedButton* SB_Hilfe;
    TSpeedButton* SB_Einstellungen;
    TSpeedButton* CB_Info_UST;
    TSpeedButton* SB_Close;
    TText* Text_Bildschirmgroesse;
    TTrackBar* TrackBar1;
    TText* TextProgrammName;
    TText* Text_Programmwerbung;
    TImage* ImageKVR;
    TText* TextName;
    TText* TextBuchgsperiode;
    TText* Text_menu_1;
    TText* Text_menu_2;
    TText* Text_menu_3;
    TRectangle* Rect_Message;
    TText* Text_Message;
};

extern FrameZeiger<TFrame_Menu> Frame_Menu;

// The cost-centre chooser that the side menu and the main form's drawer open
// over the window; when its list cannot be read the page and the chosen
// centre stay as they were.
void kostenstellenAuswahlZeigen(double deckkraft);
