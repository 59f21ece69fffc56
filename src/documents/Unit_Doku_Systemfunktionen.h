#pragma once

// The system functions of the document archive: check all documents on the
// store, move them to another store, download them with an index, change
// the store password and set the delete protection.

#include "platform/ui/Controls.h"

class TFrame_Doku_Systemfunktionen : public TFrame {
public:
    explicit TFrame_Doku_Systemfunktionen(QWidget* parent = nullptr);
    ~TFrame_Doku_Systemfunktionen() override;

    void CornerButton_AuditClick();
    void CornerButton_ServerUmzugClick();
    void CornerButton_BackUpLokalClick();
    void CornerButton_PasswortOnlineÄndernClick();
    void CornerButton_LoeschschutzClick();
    void ButtonAbbrechenClick();
    void SpeedButton_Server_pruefenClick();
    void SpeedButton_ServerumzugClick();
    void SpeedButton_HerunterladenClick();
    void SpeedButton_PasswortClick();
    // An outdated address of the Magenta Cloud store is replaced in the
    // period's settings (the change takes effect at the next start).
    void HostName_Anpassen();

    TRectangle* RectangleDialog;
    TCornerButton* CornerButton_Audit;
    TCornerButton* CornerButton_ServerUmzug;
    TCornerButton* CornerButton_BackUpLokal;
    TCornerButton* CornerButton_PasswortOnlineÄndern;
    TCornerButton* CornerButton_Loeschschutz;
    TCornerButton* ButtonAbbrechen;
    TSpeedButton* SpeedButton_Server_pruefen;
    TSpeedButton* SpeedButton_Serverumzug;
    TSpeedButton* SpeedButton_Herunterladen;
    TSpeedButton* SpeedButton_Passwort;

private:
    void einstellungenOeffnen(bool loeschschutz);
    void hilfeZeigen(TTabItem* seite);
};

extern TFrame_Doku_Systemfunktionen* Frame_Doku_Systemfunktionen;

// The outdated and the current address of the Magenta Cloud WebDAV store.
QString MagentaAlteAdresse();
QString MagentaNeueAdresse();
