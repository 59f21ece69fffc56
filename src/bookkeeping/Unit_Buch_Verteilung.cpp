#include "bookkeeping/Unit_Buch_Verteilung.h"

#include "shell/Placeholders.h"

TFrame_Buch_Verteilung* Frame_Buch_Verteilung = nullptr;

TFrame_Buch_Verteilung::TFrame_Buch_Verteilung(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_Verteilung"));
    Rect_SachAuswahl = makePlaceholderPanel(this, "Rect_SachAuswahl", QStringLiteral("Buchungen auswählen"));
    Rect_Verteilung = makePlaceholderPanel(this, "Rect_Verteilung", QStringLiteral("Verteilung auf die Vereinsbereiche"));
}

bool TFrame_Buch_Verteilung::Bildschirmbereiten_Sachkonten()
{
    return true;
}
