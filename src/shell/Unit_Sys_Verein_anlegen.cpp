#include "shell/Unit_Sys_Verein_anlegen.h"

#include "shell/Placeholders.h"

TFrame_Sys_Verein_anlegen* Frame_Sys_Verein_anlegen = nullptr;

TFrame_Sys_Verein_anlegen::TFrame_Sys_Verein_anlegen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Sys_Verein_anlegen"));
    Rect_UST_Base = makePanel(this, "Rect_UST_Base", 640, 360);
    Text_Anlegen = makeHeading(Rect_UST_Base, "Text_Anlegen", QStringLiteral("Neuen Verein registrieren"), 16);
    Text_Anlegen->setGeometry(24, 20, 592, 36);
    Rect_Registrierung = makePlaceholderPanel(this, "Rect_Registrierung", QStringLiteral("Mandant und Buchungsperiode"));
    Rect_Registrierung_Kundennummer = makePlaceholderPanel(this, "Rect_Registrierung_Kundennummer",
                                                           QStringLiteral("Vereinsnummer"));
    Rect_Registrierung_Online_key = makePlaceholderPanel(this, "Rect_Registrierung_Online_key", QStringLiteral("Zugangsdaten"));
    Rect_Umst_Offline_Online_ohne_Serverdaten = makePlaceholderPanel(
        this, "Rect_Umst_Offline_Online_ohne_Serverdaten", QStringLiteral("Umstellung auf die Onlineversion"));
    Rect_Umst_Offline_Online_mit_Serverdaten = makePlaceholderPanel(
        this, "Rect_Umst_Offline_Online_mit_Serverdaten", QStringLiteral("Umstellung auf die Onlineversion"));
}

void TFrame_Sys_Verein_anlegen::Verein_Periode_anlegen(bool) {}
void TFrame_Sys_Verein_anlegen::Neues_Jahr_anlegen() {}
void TFrame_Sys_Verein_anlegen::Bildschirmbereiten_Registrierung(const QString&) {}
