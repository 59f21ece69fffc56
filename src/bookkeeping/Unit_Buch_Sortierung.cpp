#include "bookkeeping/Unit_Buch_Sortierung.h"

#include "shell/Placeholders.h"

TFrame_Buch_Sortierung* Frame_Buch_Sortierung = nullptr;

TFrame_Buch_Sortierung::TFrame_Buch_Sortierung(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_Sortierung"));
    Rect_Buch_Einstellungen = makePlaceholderPanel(this, "Rect_Buch_Einstellungen", QStringLiteral("Einstellungen zur Buchhaltung"));
}

void TFrame_Buch_Sortierung::Bildschirmbereiten_Sortieren() {}
