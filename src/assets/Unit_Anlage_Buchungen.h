#pragma once

// The asset dialogs: creating an asset (one owned before the period, or a
// new one for a purchase booked in the books), changing its master data,
// the class picker, and the four bookings on an asset (special and manual
// depreciation, disposal, correction of the period opening). Each dialog is
// a panel shown over the dimmed window. The source files split by concern:
// layout (this unit), master data (_Stamm), bookings (_Dialoge), field rules
// and checks (_Regeln).

#include "platform/Money.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QDate>

class TFrame_Anlage_Buchungen : public TFrame {
public:
    explicit TFrame_Anlage_Buchungen(QWidget* parent = nullptr);

    // ---- master data (Unit_Anlage_Buchungen_Stamm.cpp)
    // The create dialog for an asset the club owned before the period.
    void BildschirmbereitenAlteAnlage();
    // The create dialog for an asset purchase handed over by the booking
    // screen: net amount, the four area shares as the booking shows them
    // (in chart mode 5 the area code and three "0") and the first day of
    // the booking month.
    void BilschirmBereiten_NeueAnlage(Money betrag, const QString& anteilI, const QString& anteilV,
                                      const QString& anteilZ, const QString& anteilW, const QDate& datum);
    void Bildschrim_Bereiten_Anlage_aendern();
    void BildschirmbereitenAnlageKlassen();
    void CB_OK_Alte_AnalagenClick(QObject* sender);
    void Abbrechen_alte_AnlagenClick(QObject* sender);
    void CB_OK_AnlageAendernClick(QObject* sender);
    void BT_Such_AnlageKlasseClick(QObject* sender);
    void SearchEditButton_Kalsse2Click(QObject* sender);
    void CB_Anlag_klasse_OKClick(QObject* sender);
    void CB_Anlag_klasse_AbbrechenClick(QObject* sender);
    void RB_Afa_Automatisch_linearClick(QObject* sender);
    void RB_Afa_linear_Automatisch_2Click(QObject* sender);
    void SB_Help_Anl_ManualClick(QObject* sender);
    // True when the create dialog is in old-asset mode (its manual help
    // column is the one shown), false in addition mode.
    bool AlteAnlageModus() const;

    // ---- bookings on the asset (Unit_Anlage_Buchungen_Dialoge.cpp)
    void BildschirmbereitenSonderAfa();
    void BildschirmbereitenAfaManuell();
    void BildschirmbereitenAbgang();
    void Bildschirmbereiten_PeriodenEroeffnung();
    void CB_SonderAfa_Klasse_OKClick(QObject* sender);
    void CB_AfaManuell_OKClick(QObject* sender);
    void CB_OK_AbgangClick(QObject* sender);
    void CB_Periode_OKClick(QObject* sender);
    void CB_SonderAfa_Klasse_AbbrechenClick(QObject* sender);
    void AnlagenInfoFuellen();

    // ---- field rules and checks (Unit_Anlage_Buchungen_Regeln.cpp)
    bool EingabenPruefenAnlegen();
    bool EingabenPruefen2();
    void WertPerBeginnBerechnen();
    void VerteilungAktualisieren();
    void VerteilungAktualisieren_Aendern();
    void DateEdit_Afa_BeginExit(QObject* sender);
    void DateEdit_Afa_Begin_2Exit(QObject* sender);
    void DateEditt_SonderAfa_DatumExit(QObject* sender);
    void DateEdit_Afa_ManuellExit(QObject* sender);
    void DateEdit_abgangsdatumExit(QObject* sender);
    void Edit_anl_klasseExit(QObject* sender);
    void Edit_anl_klasse_2Exit(QObject* sender);
    void Edit_Ansch_wertExit(QObject* sender);
    void Edit_afa_jahreExit(QObject* sender);
    void Edit_afa_jahre_2Exit(QObject* sender);
    void Edit_afa_prozentExit(QObject* sender);
    void Edit_afa_prozent_2Exit(QObject* sender);
    // The amount fields without follow-up work: the value at the period's
    // start and the values of the booking dialogs.
    void BetragsfeldExit(QObject* sender);
    void Edit_nutzung_proz_Exit(QObject* sender);
    void Edit_Anl_BereichKeyDown(QObject* sender, const QString& zeichen);

    // ---- what the dialogs keep between calls
    // Who opened the class picker: "Alte Anlagen" or "Anlage ändern".
    QString KlassenauswahlModus;
    // The text a field held when it got the focus.
    QString EingabeAlt;

    TTabControl* TabControl;

    // ---- create dialog
    TRectangle* Rect_Alte_Anlage;
    TRectangle* Rect_Hilfe_Manuel;
    TRectangle* Rect_Hilfe_Zugang;
    TSpeedButton* SB_Help_Anl_Manual;
    TSpeedButton* SB_Help_Anl_Zugang;
    TEdit* Edit_anl_num;
    TEdit* Edit_anl_bez1;
    TEdit* Edit_anl_bez2;
    TEdit* Edit_anl_klasse;
    TSpeedButton* BT_Such_AnlageKlasse;
    TText* Text_Klasse;
    TEdit* Edit_Ansch_wert;
    TDateEdit* DateEdit_Anschaffung;
    TDateEdit* DateEdit_Afa_Begin;
    TEdit* Edit_afa_jahre;
    TEdit* Edit_Wert_Per_beginn;
    TRadioButton* RB_Afa_Manuell;
    TRadioButton* RB_Afa_Automatisch_linear;
    TRadioButton* RB_Afa_Keine;
    TRadioButton* RB_Afa_Automatisch_degressiv;
    TEdit* Edit_afa_prozent;
    TGroupBox* GroupBox_Bereiche;
    TEdit* Edit_nutzung_proz_i;
    TEdit* Edit_nutzung_proz_v;
    TEdit* Edit_nutzung_proz_z;
    TEdit* Edit_nutzung_proz_w;
    TText* TextVerteilung;
    TLayout* Layout_Steuerbereich_SKR42;
    TEdit* Edit_Anl_Bereich;
    TText* Text_Anl_Bereich;
    TCornerButton* CB_OK_Alte_Analagen;
    TCornerButton* Abbrechen_alte_Anlagen;

    // ---- class picker
    TRectangle* Rect_Anlagenklasse;
    TSpeedButton* SB_Help_Anlageklasse;
    TStringGrid* StringGridAnlageKlassen;
    TCornerButton* CB_Anlag_klasse_OK;
    TCornerButton* CB_Anlag_klasse_Abbrechen;

    // ---- change dialog
    TRectangle* Rect_Anlage_Aendern;
    TSpeedButton* SB_ANlage_Aendern;
    TEdit* Edit_anl_num_2;
    TEdit* Edit_anl_bez1_2;
    TEdit* Edit_anl_bez2_2;
    TEdit* Edit_anl_klasse_2;
    TSpeedButton* SearchEditButton_Kalsse2;
    TText* Text_Klasse_2;
    TDateEdit* DateEdit_Afa_Begin_2;
    TEdit* Edit_afa_jahre_2;
    TRadioButton* RB_Afa_Manuell_2;
    TRadioButton* RB_Afa_linear_Automatisch_2;
    TRadioButton* RB_Afa_Keine_2;
    TRadioButton* RB_Afa_degressiv_Automatisch_2;
    TEdit* Edit_afa_prozent_2;
    TGroupBox* GroupBoxBereiche2;
    TEdit* Edit_nutzung_proz_i2;
    TEdit* Edit_nutzung_proz_v2;
    TEdit* Edit_nutzung_proz_z2;
    TEdit* Edit_nutzung_proz_w2;
    TText* TextVerteilung2;
    TLayout* Layout_Steuerbereich_SKR42_2;
    TEdit* Edit_Anl_Bereich_2;
    TText* Text_Anl_Bereich_2;
    TCornerButton* CB_OK_AnlageAendern;
    TCornerButton* Abbrechen_Anlagen_aendern;

    // ---- asset data shown in each booking dialog
    TGroupBox* GroupBox_Info_Anlage;
    TEdit* Edit_SonderAfa_Anlagennummer;
    TEdit* Edit_SonderAfa_Bez1;
    TEdit* Edit_SonderAfa_Bez2;
    TEdit* Edit_SonderAfa_Klasse;

    // ---- special depreciation
    TRectangle* Rect_Sonderabschreibung;
    TSpeedButton* SB_Help_SonderAfa;
    TEdit* Edit_SonderAfa_Wert;
    TDateEdit* DateEditt_SonderAfa_Datum;
    TEdit* Edit_SonderAfa_Bemerkung;
    TCornerButton* CB_SonderAfa_Klasse_OK;
    TCornerButton* CB_SonderAfa_Klasse_Abbrechen;

    // ---- manual depreciation
    TRectangle* Rect_Manuelle_Afa;
    TSpeedButton* SB_Help_Manuelle_Afa;
    TEdit* Edit_AfaManuell_Wert;
    TDateEdit* DateEdit_Afa_Manuell;
    TEdit* Edit_AfaManuell_Bemerkung;
    TCornerButton* CB_AfaManuell_OK;
    TCornerButton* CB_AfaManuell_Abbrechen;

    // ---- disposal
    TRectangle* Rect_Abgang;
    TSpeedButton* SB_Help_Abgang;
    TDateEdit* DateEdit_abgangsdatum;
    TEdit* Edit_ABgangbemerkung;
    TCornerButton* CB_OK_Abgang;
    TCornerButton* CornerButton1;

    // ---- correction of the period opening
    TRectangle* Rect_PerEroeffKorrektur;
    TSpeedButton* SB_Korr_Per;
    TDateEdit* DateEdit_Periode_Anschlaffungsdatum;
    TEdit* Edit_Periode_Anschaffungswert;
    TEdit* Edit_Periode_Eroeffnung;
    TCornerButton* CB_Periode_OK;
    TCornerButton* CornerButton3;

private:
    void stammdatenLayout();
    void aendernLayout();
    void klassenLayout();
    void buchungsdialogeLayout();
    void handlerBinden();
    void AnlageSpeichern(qint64 klasse);
    void AnlageKlasseGeaendert();
    void AnlageKlasseGeaendert2(bool durchNutzer);
    // Shows the share fields, the group and the area-code layout of one
    // dialog for the chart mode.
    void bereicheZeigen(bool aendern);
    // The dialog that opened the class picker shown again.
    void klassenDialogZeigen();
};

extern FrameZeiger<TFrame_Anlage_Buchungen> Frame_Anlage_Buchungen;

// Hands a confirmed addition to the booking screen, which posts the waiting
// booking and links the addition to it (modus 3 new asset, 4 existing one).
// False when the booking was not posted: the caller then takes the asset's
// side back.
bool AnlagenzugangAnBuchungUebergeben(int modus);
