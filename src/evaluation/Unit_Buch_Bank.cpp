#include "evaluation/Unit_Buch_Bank.h"

#include "shell/Placeholders.h"

TFrame_Buch_Bank* Frame_Buch_Bank = nullptr;

TFrame_Buch_Bank::TFrame_Buch_Bank(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_Bank"));
    Rect_Bank_Import_start = makePlaceholderPanel(this, "Rect_Bank_Import_start", QStringLiteral("Bankumsätze importieren"));
    Rect_Bank_CSV = makePlaceholderPanel(this, "Rect_Bank_CSV", QStringLiteral("CSV Datei importieren"));
    Rect_Import_CSV_Spalten = makePlaceholderPanel(this, "Rect_Import_CSV_Spalten",
                                                   QStringLiteral("Spalten der CSV Datei zuordnen"));
    Rect_Bank_loesch = makePlaceholderPanel(this, "Rect_Bank_loesch", QStringLiteral("Bankumsätze löschen"));
}

void TFrame_Buch_Bank::Bank_Finkto_Aktualisieren() {}
