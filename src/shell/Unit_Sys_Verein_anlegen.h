#pragma once

// Creating a club with its first booking period, and a new booking year.

#include "platform/ui/Controls.h"

class TFrame_Sys_Verein_anlegen : public TFrame {
public:
    explicit TFrame_Sys_Verein_anlegen(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once club creation
    // is built.
    void Verein_Periode_anlegen(bool ausNutzerverwaltung);
    // Prepares the club-and-period sheet for one of its modes; does not show it.
    void Bildschirmbereiten_Registrierung(const QString& modus);
    void Neues_Jahr_anlegen();

    TRectangle* Rect_UST_Base;
    TText* Text_Anlegen;
    TRectangle* Rect_Registrierung;
    TRectangle* Rect_Registrierung_Kundennummer;
    TRectangle* Rect_Registrierung_Online_key;
    TRectangle* Rect_Umst_Offline_Online_ohne_Serverdaten;
    TRectangle* Rect_Umst_Offline_Online_mit_Serverdaten;
};

extern TFrame_Sys_Verein_anlegen* Frame_Sys_Verein_anlegen;
