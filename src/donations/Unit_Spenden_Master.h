#pragma once

// The donations of the club period: the list with its booking data and the
// detail of the selected donation (Unit_Spenden_Master.cpp), and the entry,
// change, delete and save of donations (Unit_Spenden_Master_Erfassung.cpp).

#include "donations/SpendenDaten.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageService.h"
#include "services/FrameZeiger.h"

class TFrame_Spenden_Master : public TFrame {
public:
    explicit TFrame_Spenden_Master(QWidget* parent = nullptr);

    // ---- list and detail
    void Bildschirmbereiten();
    void SpendenFill();
    void SpendenFillSelected();
    void SpendenDetailLeeren();
    void AktSpendenIDSetzen(const QString& id);
    void G_SpendenSelectCell(int row);
    void TabButtonChange();
    void Edit_Such_SpendeEnter();
    void Edit_Such_SpendeKeyDown(int key);
    void SearchEditButton_Such_ktoClick(QObject* sender);
    void SB_Spender_verwaltenClick(QObject* sender);
    void SB_STammdatenClick(QObject* sender);
    void AB_Anl_HilfeClick(QObject* sender);
    // The list's search at the end of the button row, below the mask's right edge.
    void sucheAnordnen();

    // ---- entry
    bool CheckStammdaten();
    bool ErfassungBeginnen();
    void BT_InsertClick(QObject* sender);
    void BT_KontoClick(QObject* sender);
    void BT_UpdateClick(QObject* sender);
    void BT_DeleteClick(QObject* sender);
    void BT_saveClick(QObject* sender);
    void BT_CancleClick(QObject* sender);
    void SP_Spender_AendernClick(QObject* sender);
    void CB_ArtChange();
    void DE_DatumExit();
    // Takes the chosen donor of the register into the entry.
    void SpendenDatenFill();
    // Empties the entry and loads the proposals of the issuer data.
    void SpendenDatenReset();
    // Normalises the amount (cents, with sign) and writes it in words.
    void E_betragChange(QObject* sender);
    // The first problem of the entry shown; false then.
    bool EingabenPruefen();
    void SpendeLoeschenAusfuehren(MessageService::Button answer);

    QList<Dataset*> ownedQueries() { return {&Q_Spenden}; }

    // The entry as the fields hold it.
    SpendenEingabe eingabe() const;

    Dataset Q_Spenden;
    QString AktSpendenID;

    TTabControl* TabMain;
    TTabItem* TabMain_Spenden;
    TLayout* LAY_Data;
    TText* L_Spender;
    TComboBox* CB_Art;
    TRadioButton* RB_JA;
    TRadioButton* RB_Nein;
    TEdit* E_Bestaetigungstext;
    TEdit* E_betrag;
    TEdit* E_betraginbuchstaben;
    TDateEdit* DE_Datum;
    TRadioButton* RadioButton1;
    TRadioButton* RadioButton2;
    TTabControl* TabArt;
    TTabItem* TabArt_Geldzuwendung;
    TTabItem* TabArt_Sachzuwendung;
    TCheckBox* CB_nicht_mitgl_beitrag_nein_ja;
    TEdit* E_sach_bezeichnung;
    TCheckBox* CB_sach_betriebsv_nein_ja;
    TCheckBox* CB_sach_privatv_nein_ja;
    TCheckBox* CB_sach_keine_angabe_herk_nein_ja;
    TCheckBox* CB_sach_unterl_liegen_vor_nein_ja;
    TText* Text_Aus_Stamm;

    TTabControl* TabButton;
    TTabItem* TabButton_Insert;
    TTabItem* TabButton_Save;
    TSpeedButton* BT_Delete;
    TSpeedButton* BT_Insert;
    TSpeedButton* BT_Update;
    TSpeedButton* BT_Konto;
    TSpeedButton* SB_Spender_verwalten;
    TSpeedButton* SB_STammdaten;
    TSpeedButton* AB_Anl_Hilfe;
    TSpeedButton* BT_Cancle;
    TSpeedButton* BT_save;
    TSpeedButton* SP_Spender_Aendern;

    TEdit* Edit_Such_Spende;
    TSpeedButton* SearchEditButton_Such_kto;
    TLayout* Layout_Grid;
    TStringGrid* G_Spenden;

    // Columns of G_Spenden.
    enum Spalte { C_ID, C_Datum, C_Betrag, C_Name, C_Art, C_Buchdat, C_Belegnr, C_Buchbetrag, C_Kto, C_Bemerkung };

private:
    // A change replaces this donation; none while a new one is entered.
    std::optional<qint64> m_ersetzt;
    void listeOeffnen();
};

extern FrameZeiger<TFrame_Spenden_Master> Frame_Spenden_Master;
// Shown in L_Spender while no donor is chosen.
extern const QString KeinSpenderAusgewaehlt;
// The donor and the booking of the donation being entered (0 = none).
extern SpenderAdresse ErfassungSpender;
extern qint64 ErfassungBuchungenID;
