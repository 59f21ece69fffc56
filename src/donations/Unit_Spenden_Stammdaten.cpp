#include "donations/Unit_Spenden_Stammdaten.h"

#include "shell/Placeholders.h"

TFrame_Spenden_Stammdaten* Frame_Spenden_Stammdaten = nullptr;
int SpendenkontoIndex = 0;

TFrame_Spenden_Stammdaten::TFrame_Spenden_Stammdaten(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Spenden_Stammdaten"));
    makeFrameTitle(this, QStringLiteral("Stammdaten der Zuwendungsbestätigungen"));
    Rect_Spenden_Stamm = makePlaceholderPanel(this, "Rect_Spenden_Stamm", QStringLiteral("Stammdaten der Zuwendungsbestätigung"));
    Rect_Spenden_Aus_Fibu = makePlaceholderPanel(this, "Rect_Spenden_Aus_Fibu",
                                                 QStringLiteral("Spende aus der Buchhaltung übernehmen"));
    Rect_Text_auswahl = makePlaceholderPanel(this, "Rect_Text_auswahl", QStringLiteral("Text auswählen"));
}

void TFrame_Spenden_Stammdaten::Bildschirmbereiten() {}
