#pragma once

// Booking settings of the club period: the order of the booking list, the
// proposal of document numbers and the areas whose VAT tick a new booking
// starts with. Each tab saves only itself.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Buch_Sortierung : public TFrame {
public:
    explicit TFrame_Buch_Sortierung(QWidget* parent = nullptr);
    // Prepares the settings panel from the period; the caller shows it.
    void Bildschirmbereiten_Sortieren();

    void CornerButtonOKClick(QObject* sender);
    void CB_Beleg_OKClick(QObject* sender);
    void CB_IVWZClick(QObject* sender);
    void CornerButtonAbbrechenClick(QObject* sender);

    TRectangle* Rect_Buch_Einstellungen;
    TTabControl* TabControl;
    TTabItem* TI_Start;
    TTabItem* TI_Sortieren;
    TTabItem* TI_Belegnummer;
    TTabItem* TI_USt;
    TText* Text_Ust1;
    TRadioButton* RadioButtonBelegnummer;
    TRadioButton* RadioButtonDatum;
    TCornerButton* CornerButtonOK;
    TCornerButton* CornerButtonAbbrechen;
    TRadioButton* RB_Beleg_auto_an;
    TRadioButton* RB_Beleg_auto_aus;
    TCornerButton* CB_Beleg_OK;
    TCheckBox* CheckBoxI;
    TCheckBox* CheckBoxV;
    TCheckBox* CheckBoxZ;
    TCheckBox* CheckBoxW;
    TCornerButton* CB_IVWZ;
};

extern FrameZeiger<TFrame_Buch_Sortierung> Frame_Buch_Sortierung;
