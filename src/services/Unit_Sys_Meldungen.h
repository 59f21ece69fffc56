#pragma once

// Panels that several screens show over the window: the launcher of the
// receipt layout editor, the entry of a cost-centre amount, the
// processing-status list and the information about the chart variants.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Sys_Meldungen : public TFrame {
public:
    explicit TFrame_Sys_Meldungen(QWidget* parent = nullptr);

    // Appends a line to the processing-status list and shows its panel.
    void Verarbeitungsstatus_schreiben(const QString& text, bool leeren);

    void CB_DesignerClick(QObject* sender);
    void CB_VideoClick(QObject* sender);
    void CB_Kst_Betrag_OKClick(QObject* sender);
    void CB_KST_Betrag_AbbrechenClick(QObject* sender);
    void Edit_Kst_BetragExit(QObject* sender);
    void CB_Info_ktoplanClick(QObject* sender);
    void CB_Abbrechen_Kto_InfoClick(QObject* sender);

    TTabControl* TabControl_Meldungen;
    TTabItem* TI_Layout_bearbeiten;
    TRectangle* Rect_Layout_bearbeiten;
    TCornerButton* CB_Designer;
    TCornerButton* CB_Video;
    TTabItem* TI_Kostenstellenbetrag;
    TRectangle* Rect_Kostenstellenbetrag;
    TEdit* Edit_Kst_Betrag;
    TCornerButton* CB_Kst_Betrag_OK;
    TCornerButton* CB_KST_Betrag_Abbrechen;
    TTabItem* TI_Verarbeitungsstatus;
    TRectangle* Rect_Verarbeitungsstatus;
    TMemo* Memo_Verarbeitungsstatus;
    TTabItem* TI_Kontenplaende;
    TRectangle* Rect_Kontenplaene;
    TCornerButton* CB_Info_ktoplan;
    TCornerButton* CB_KtoPlan_KVR_4;
    TCornerButton* CB_KtoPlan_KVR_2;
    TCornerButton* CB_KtoPlan_SKR49;
    TCornerButton* CB_KtoPlan_SKR42;
    TCornerButton* CB_Abbrechen_Kto_Info;

protected:
};

extern FrameZeiger<TFrame_Sys_Meldungen> Frame_Sys_Meldungen;
// Line (1 to 5) of the cost-centre split whose amount is being entered.
extern int KstBetragZeile;

// True when the text reads as a number with a decimal comma (an optional
// minus, digits, at most one comma, no thousands points).
bool KstBetragIstZahl(const QString& text);
