#include "shell/Unit_Sys_Nutzer.h"

#include "shell/Placeholders.h"

TFrame_Sys_Nutzer* Frame_Sys_Nutzer = nullptr;
QString NutzerVereinsnummer;
QString NutzerVereinsname;
QString NutzerModus;

TFrame_Sys_Nutzer::TFrame_Sys_Nutzer(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Sys_Nutzer"));
    Rect_Nutz_Uebersicht_online = makePlaceholderPanel(this, "Rect_Nutz_Uebersicht_online", QStringLiteral("Nutzerübersicht"));
    Rect_Nutzer_bearbeiten_online = makePlaceholderPanel(this, "Rect_Nutzer_bearbeiten_online", QStringLiteral("Nutzer bearbeiten"));
    Rect_Nutzerbearbeiten_offline = makePlaceholderPanel(this, "Rect_Nutzerbearbeiten_offline", QStringLiteral("Nutzer bearbeiten"));
    Rect_Nutzer_Admin_Drucken = makePlaceholderPanel(this, "Rect_Nutzer_Admin_Drucken", QStringLiteral("Zugangsdaten des Administrators"));
    Rect_Nutzer_Drucken = makePlaceholderPanel(this, "Rect_Nutzer_Drucken", QStringLiteral("Zugangsdaten drucken"));
    Rect_Nutzer_Vorauswahl = makePlaceholderPanel(this, "Rect_Nutzer_Vorauswahl", QStringLiteral("Nutzerverwaltung"));
    Rect_Nutzer_Admin_Pass = makePlaceholderPanel(this, "Rect_Nutzer_Admin_Pass", QStringLiteral("Administratorpasswort"));
    Rect_Anw_pass_aender = makePlaceholderPanel(this, "Rect_Anw_pass_aender", QStringLiteral("Anwendungspasswort ändern"));
    Rect_Schreibrechte_Zuruecksetzen = makePlaceholderPanel(this, "Rect_Schreibrechte_Zuruecksetzen",
                                                            QStringLiteral("Schreibrechte zurücksetzen"));
    Rect_Nutzer_Schreibrechte_Vergeben = makePlaceholderPanel(this, "Rect_Nutzer_Schreibrechte_Vergeben",
                                                              QStringLiteral("Schreibrechte vergeben"));
}

void TFrame_Sys_Nutzer::Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(bool BoLeerMeldung)
{
    (void)BoLeerMeldung;
}
