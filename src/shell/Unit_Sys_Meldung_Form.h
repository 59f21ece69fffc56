#pragma once

// The notice window: plausibility check 195 with its switch, the hint who
// files the Anlage EÜR, and the notice about an outdated macOS version.

#include "platform/ui/Controls.h"

#include <QDialog>
#include <QOperatingSystemVersion>

class TForm_Sys_Meldungen : public QDialog {
public:
    explicit TForm_Sys_Meldungen(QWidget* parent = nullptr);

    // Opens the window modally on the given page.
    void ShowModal(TTabItem* seite);
    // The notice about an outdated macOS version, shown only there.
    void Betriebssystemmeldung_aufrufen();
    // True for macOS 10.14 and older; the texts of the notice are then set.
    bool BetriebssystemTexteSetzen(const QOperatingSystemVersion& version);

    void SB_195_deaktivierenClick(QObject* sender);
    void CornerButton2Click(QObject* sender);
    void CB_195_deaktivierenClick(QObject* sender);
    void Text1DblClick(QObject* sender);
    void SB_195_InfoClick(QObject* sender);
    void ZClick(QObject* sender);
    void CB_EUER_OKClick(QObject* sender);

    TTabControl* TabControl;
    TTabItem* TabItem_195;
    TText* Text1;
    TCornerButton* SB_195_deaktivieren;
    TCornerButton* SB_195_Info;
    TCornerButton* Z;
    TTabItem* TabItem_195_2;
    TCornerButton* CB_195_deaktivieren;
    TCornerButton* CornerButton2;
    TTabItem* TabItem_Hiweis_EUER;
    TCornerButton* CB_EUER_OK;
    TTabItem* TabItem_Betriebssystem;
    TText* Text_Betriebssy_Ueberschrift;
    TText* Text_BS_1;
    TText* Text_BS_2;
    TText* Text_BS_3;
    TText* Text_BS_4;
    TCornerButton* CB_BS_Close;
};

extern TForm_Sys_Meldungen* Form_Sys_Meldungen;
