#pragma once

// Backup and restore of a club's data.

#include "platform/ui/Controls.h"

class TFrame_Sys_Datensicherung : public TFrame {
public:
    explicit TFrame_Sys_Datensicherung(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once backup and
    // restore are built.
    void Bildschirmbereiten();
    void SicherungSchreiben(const QString& dateiname, const QString& passwort, qint64 vereinsstammId,
                            int vereinsnummer, int modus);

    TSaveDialog SaveDialog;
    TRectangle* Rect_Background_Auswahl;
    TCornerButton* CornerButtonHerstellen;
    TRectangle* Rect_Back_Ruecksich;
};

extern TFrame_Sys_Datensicherung* Frame_Sys_Datensicherung;
