#pragma once

// Start screen: the list of clubs, user name and application password.

#include "platform/ui/Controls.h"

class TFrame_Sys_Start : public TFrame {
public:
    explicit TFrame_Sys_Start(QWidget* parent = nullptr);

    // The shell already calls it; it fills the club list once the start
    // screen's login is built.
    void Gridbereiten();

    TRectangle* Rectangle_Background;
    TText* Text_Liste_Vereine;
    TStringGrid* StringGrid_Vereine;
    TText* Text_StartMac;
    TEdit* Edit_Start_Benutzername;
    TEdit* Edit_Start_Anwednungspasswort;
    TText* Text_Passwort_aendern;
    TLayout* Layout_Bt_Verein_angelegt;
    TCornerButton* CornerButton_Start_Verein_laden;
    TCornerButton* CornerButton_Start_Passwort;
    TCornerButton* CornerButton_Start_Neuen_Verein;
    TCornerButton* CornerButton_Start_Hilfe;
    TCornerButton* CB_Fernwartung;
    TCornerButton* CB_Beenden;
    TLayout* Layout_Bt_Verein_nicht_angelegt;
    TCornerButton* CB_NochKeinVerein_NeuenVerein;
    TCornerButton* CB_NochKeinVerein_Hilfe;
    TCornerButton* CB_NochKeinVerein_Beenden;
    TRectangle* Rectangle_Hilfe;
    TText* TextAchtung;
    TText* Text_start;
};

extern TFrame_Sys_Start* Frame_Sys_Start;
