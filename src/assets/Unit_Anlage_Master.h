#pragma once

// The asset ledger: the master data of the open asset (AktAnlageID), read
// only, and the grid of its live rows; every action on the asset starts
// here. Layout and filling in this unit, the buttons and the deletes in
// Unit_Anlage_Master_Aktionen.cpp.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Anlage_Master : public TFrame {
public:
    explicit TFrame_Anlage_Master(QWidget* parent = nullptr);

    void AnlageDatenEintragen(qint64 anlageId);
    void PrepareGrid_Anlage(qint64 anlageId);
    void Afa_Auto_Man_Bereiten();
    // Declining balance is offered only for periods ending after 2019.
    void DegressiveAfa();

    // ---- buttons (Unit_Anlage_Master_Aktionen.cpp)
    void SB_AuswaehlenClick(QObject* sender);
    void SB_Anlage_AnlegenClick(QObject* sender);
    void SB_loeschenClick(QObject* sender);
    void SB_Anlage_AendernClick(QObject* sender);
    void SB_Eroeffnung_KorregClick(QObject* sender);
    void SB_Manuel_AfaClick(QObject* sender);
    void SB_Sonder_AfaClick(QObject* sender);
    void SB_AbgangClick(QObject* sender);
    void SB_UmbuchenClick(QObject* sender);
    void SB_Buch_loeschClick(QObject* sender);
    void AB_Anl_HilfeClick(QObject* sender);

    // The message shown for every change of a disposed asset.
    static QString abgegangenMeldung();

    TText* TextUeber;
    TRectangle* RectTop;
    TEdit* Edit_anl_num;
    TEdit* Edit_Anl_Master_Bereich;
    TText* Text_Anl_Master_Bereich;
    TEdit* Edit_datum_afa_begin;
    TEdit* Edit_anl_klasse;
    TText* Text_Analgeklasse;
    TEdit* Edit_anl_bez1;
    TEdit* Edit_anl_bez2;
    TEdit* Edit_afa_jahre;
    TEdit* Edit_afa_prozent;
    TEdit* Edit_nutzung_proz_i;
    TEdit* Edit_nutzung_proz_v;
    TEdit* Edit_nutzung_proz_z;
    TEdit* Edit_nutzung_proz_w;
    TRadioButton* RB_Afa_Manuell;
    TRadioButton* RB_Afa_Automatisch_linear;
    TRadioButton* RB_Afa_Keine;
    TRadioButton* RB_Afa_Automatisch_degressiv;
    TCheckBox* CB_Abgang;

    TLayout* Layout_Buttons;
    TSpeedButton* SB_Auswaehlen;
    TSpeedButton* SB_Anlage_Anlegen;
    TSpeedButton* SB_Anlage_Aendern;
    TSpeedButton* SB_loeschen;
    TSpeedButton* SB_Abgang;
    TSpeedButton* SB_Sonder_Afa;
    TSpeedButton* SB_Manuel_Afa;
    TSpeedButton* SB_Umbuchen;
    TSpeedButton* SB_Buch_loesch;
    TSpeedButton* SB_Eroeffnung_Korreg;
    TSpeedButton* AB_Anl_Hilfe;

    TLayout* Layout_Grid;
    TText* Text_Grid;
    TStringGrid* SG_Anlag_Buchungen;

private:
    void einzelneBuchungLoeschen(qint64 rowid, bool abgang);
    void umbuchungLoeschen(qint64 rowid);
    void anlageLoeschen();
    bool abgegangen() const;
};

extern FrameZeiger<TFrame_Anlage_Master> Frame_Anlage_Master;
