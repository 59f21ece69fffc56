#pragma once

// Dialogs of the asset bookings (acquisition, depreciation, disposal ...).

#include "platform/Money.h"
#include "platform/ui/Controls.h"

#include <QDate>

class TFrame_Anlage_Buchungen : public TFrame {
public:
    explicit TFrame_Anlage_Buchungen(QWidget* parent = nullptr);

    // The shell already calls it; it prepares the dialog once the asset
    // bookings are built.
    void BildschirmbereitenAlteAnlage();
    // Prepares the create dialog for an asset purchase handed over by the
    // booking screen: net amount, the four area shares as the booking shows
    // them (in chart mode 5 the area code and three "0") and the first day
    // of the booking month. Until the dialog is built it keeps them.
    void BilschirmBereiten_NeueAnlage(Money betrag, const QString& anteilI, const QString& anteilV,
                                      const QString& anteilZ, const QString& anteilW, const QDate& datum);
    struct Zugangsvorgabe {
        Money betrag;
        QString anteilI, anteilV, anteilZ, anteilW;
        QDate datum;
    } ZugangVorgabe;

    TRectangle* Rect_Alte_Anlage;
    TRectangle* Rect_Anlagenklasse;
    TRectangle* Rect_Sonderabschreibung;
    TRectangle* Rect_Manuelle_Afa;
    TRectangle* Rect_Anlage_Aendern;
    TRectangle* Rect_Abgang;
    TRectangle* Rect_PerEroeffKorrektur;
};

extern TFrame_Anlage_Buchungen* Frame_Anlage_Buchungen;
