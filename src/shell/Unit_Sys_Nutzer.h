#pragma once

// Local and server users of a club with their rights and passwords.

#include "platform/ui/Controls.h"

class TFrame_Sys_Nutzer : public TFrame {
public:
    explicit TFrame_Sys_Nutzer(QWidget* parent = nullptr);
    // Entry of the local user administration (start screen, club creation).
    void Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(bool BoLeerMeldung);

    TRectangle* Rect_Nutz_Uebersicht_online;
    TRectangle* Rect_Nutzer_bearbeiten_online;
    TRectangle* Rect_Nutzerbearbeiten_offline;
    TRectangle* Rect_Nutzer_Admin_Drucken;
    TRectangle* Rect_Nutzer_Drucken;
    TRectangle* Rect_Nutzer_Vorauswahl;
    TRectangle* Rect_Nutzer_Admin_Pass;
    TRectangle* Rect_Anw_pass_aender;
    TRectangle* Rect_Schreibrechte_Zuruecksetzen;
    TRectangle* Rect_Nutzer_Schreibrechte_Vergeben;
};

extern TFrame_Sys_Nutzer* Frame_Sys_Nutzer;

// The club whose users are handled and why the administration was opened.
extern QString NutzerVereinsnummer;
extern QString NutzerVereinsname;
extern QString NutzerModus;
