#include "assets/Unit_Anlage_Buchungen.h"

#include "shell/Placeholders.h"

TFrame_Anlage_Buchungen* Frame_Anlage_Buchungen = nullptr;

TFrame_Anlage_Buchungen::TFrame_Anlage_Buchungen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Anlage_Buchungen"));
    Rect_Alte_Anlage = makePlaceholderPanel(this, "Rect_Alte_Anlage", QStringLiteral("Anlage anlegen"));
    Rect_Anlagenklasse = makePlaceholderPanel(this, "Rect_Anlagenklasse", QStringLiteral("Anlagenklasse auswählen"));
    Rect_Sonderabschreibung = makePlaceholderPanel(this, "Rect_Sonderabschreibung", QStringLiteral("Sonderabschreibung"));
    Rect_Manuelle_Afa = makePlaceholderPanel(this, "Rect_Manuelle_Afa", QStringLiteral("Manuelle Abschreibung"));
    Rect_Anlage_Aendern = makePlaceholderPanel(this, "Rect_Anlage_Aendern", QStringLiteral("Anlage ändern"));
    Rect_Abgang = makePlaceholderPanel(this, "Rect_Abgang", QStringLiteral("Anlagenabgang"));
    Rect_PerEroeffKorrektur = makePlaceholderPanel(this, "Rect_PerEroeffKorrektur",
                                                   QStringLiteral("Periodeneröffnung korrigieren"));
}

void TFrame_Anlage_Buchungen::BildschirmbereitenAlteAnlage() {}

void TFrame_Anlage_Buchungen::BilschirmBereiten_NeueAnlage(Money betrag, const QString& anteilI,
                                                           const QString& anteilV, const QString& anteilZ,
                                                           const QString& anteilW, const QDate& datum)
{
    ZugangVorgabe = {betrag, anteilI, anteilV, anteilZ, anteilW, datum};
}
