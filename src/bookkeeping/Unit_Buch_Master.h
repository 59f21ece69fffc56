#pragma once

// Booking entry: the screen on which the bookings of one financial account
// are entered, changed and listed. The layout is built in
// Unit_Buch_Master.cpp; the states and buttons, the entry fields, the VAT
// fields, the area split and the validation each have a source file of
// their own (Unit_Buch_Master_*.cpp). The computations behind the fields
// live without widgets in BookingEntryMath and EntryValidation.

#include "bookkeeping/BookingWriter.h"
#include "bookkeeping/EntryValidation.h"
#include "platform/Money.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "services/FrameZeiger.h"

#include <QDate>
#include <QSet>

class QAction;
class QMenu;
class QPainter;

class TFrame_Buch_Master : public TFrame {
public:
    explicit TFrame_Buch_Master(QWidget* parent = nullptr);

    // ---- set-up and states (Unit_Buch_Master_Zustand.cpp)
    void Bildschirmbereiten();
    void BildschirmBereitenErfassungBeenden();
    void SB_Buch_ManClick(QObject* sender);
    void SB_Buch_BankClick(QObject* sender);
    // Opens the bank import for the financial account booked on.
    void SB_Bank_UmsatzClick(QObject* sender);
    void SB_Erfass_BeendenClick(QObject* sender);
    // Ends the entry under way as its end button does. False when the user
    // keeps an open split (No to its question): the entry goes on.
    bool ErfassungBeenden();
    void SB_Finkto_WechselClick(QObject* sender);
    void SB_Konten_AnpassenClick(QObject* sender);
    void SB_SortierenClick(QObject* sender);
    void SB_VerteilungClick(QObject* sender);
    void SB_HilfeClick(QObject* sender);
    void CornerButtonBelegeClick(QObject* sender);
    void StringGrid_Buchungen2CellDblClick(int column, int row);
    void BT_Such_GegenKtoClick(QObject* sender);
    void SearchEditButtonUStClick(QObject* sender);
    void SB_Help_UST2Click(QObject* sender);
    void EditBemerkungKeyDown(int key);
    void IV1Click(QObject* sender);
    void Layout_BackBackResized(QObject* sender);
    // Dialog callbacks: the answer of the question (6 Yes, 7 No).
    void SplittStartAusfuehren(int antwort);
    void AenderungStartenAusfuehren(int antwort);
    void KopieStartenAusfuehren(int antwort);
    void SplittAbbrechenAusfuehren(int antwort);
    // Escape: ends the entry, after asking when typed data would be lost.
    void ErfassungMitEscapeBeenden();
    // Remembers the fields as the program has just filled them.
    void EingabeMerken();
    // True when the entry holds data typed (or receipts attached) since.
    bool EingabeGetippt() const;
    // True when nothing typed or attached would be lost, or when the user
    // agrees to lose it: Escape and the choice of another bank line ask
    // the same.
    bool EingabeVerwerfenBestaetigt();
    void SpeichernNachRueckfrage(int antwort);
    // Enter in the last field of the walk (remark, last share, cost centre)
    // asks whether to save; that Enter moves the focus no further.
    void SpeichernFragen();

    // True while a new booking is being entered, by hand, as a copy or from
    // a bank line: receipts captured now wait with a temporary id and go to
    // that booking when it is saved. A change of a booking is none.
    bool NeueBuchungInErfassung() const;

    // ---- the entry fields (Unit_Buch_Master_Eingabe.cpp)
    void EditDatumEnter();
    void EditDatumKeyDown(int key);
    void EditDatumExit();
    qint64 NaechsteBelegnummer();
    QDate LetztesBelegdatumErmitteln();
    void EingabefelderLeeren();
    // Fills the fields from the booking row Form_DataCon->Qu_Help holds.
    void BuchungInMaskeLaden();

    // ---- contra account and VAT (Unit_Buch_Master_USt.cpp)
    void GegenKontoAktualisieren(int modus);
    void FillUStWertUndProz(int modus, bool schluesselGeaendert);
    void USTSTandardHakenSetzen();
    void UStWarnung(bool an);
    void SB_Help_UST1Click(QObject* sender);
    void EditBetragEnter();
    void EditGegenkontoEnter();
    void Edit_UStSchluesselEnter();
    void Edit_UStSatzEnter();
    void EditUStBetragEnter();
    void EditBetragExit();
    void EditGegenkontoExit();
    void Edit_UStSchluesselExit();
    void Edit_UStSatzExit();
    void EditUStBetragExit();

    // ---- area split (Unit_Buch_Master_Bereiche.cpp)
    void BereichsbetraegeBerechnen();
    void UStAufBereicheVerteilen();
    void EditIdeellAnteilExit();
    void EditVermoegenAnteilExit();
    void EditWirtschaftlichAnteilExit();
    void EditZweckAnteilExit();
    void EditIdeellAnteilEnter();
    void EB_I100Click(QObject* sender);
    void EditWirtschaftlichAnteilKeyDown(int key);
    void EditZweckAnteilKeyDown(int key);
    void Edit_BereichExit();
    void SearchEditButtonBereichClick(QObject* sender);
    // True when the area shares suit VAT key 880; shows why not otherwise.
    bool Schluessel880BereichPruefen();

    // ---- validation (Unit_Buch_Master_Pruefung.cpp)
    // Runs the exit handler of the field that holds the focus.
    void EingabenAbschliessen();
    // The nine checks in their order; true when the booking may be posted.
    // Fields a check empties are emptied on the screen, and the focus goes
    // to the field a failing check names.
    bool BuchungEingabenPruefen();
    bool CheckEinnahmenAusgabenWarnung();
    // The entry as the checks read it, and writing their changes back.
    EntrySnapshot EingabeLesen() const;
    void EingabeZurueckschreiben(const EntrySnapshot& eingabe);
    TEdit* feldVon(EntryField feld) const;

    // ---- saving and posting (Unit_Buch_Master_Speichern.cpp)
    void SB_Buch_SpeichernClick(QObject* sender);
    // Binds the save button's click to SB_Buch_SpeichernClick (once).
    void SpeichernBinden();
    // A booking on the asset-addition account goes to the asset screens
    // (ZugangModus 2); any other leaves ZugangModus 1.
    void AnlagenzugangUebergeben();
    // Posts the entry in one transaction, after a confirmed asset purchase
    // with the link to its addition row; false when nothing was posted
    // (the error is shown, rows and screen state are as before). The bank
    // line booked from is brought up to date in the same transaction.
    bool BuchungVerbuchenGGfInklAnlagenReferenz(bool bankzeileNachfuehren = false);
    // The row, the mirror row of a transfer and the split counted down, from
    // the entry fields; used by the posting of a new and of a changed
    // booking inside their transaction.
    qint64 BuchungSpeichern();
    qint64 BuchungssatzSchreiben(int erfassungsart);
    void FinanzkontenumbuchungVerknuepfen(qint64 id1, qint64 id2);
    // The entry fields in values for the writer.
    BookingInput BuchungseingabeLesen() const;
    // The bankdaten id of the selected bank line; 0 without one.
    qint64 AusgewaehlteBankzeile() const;

    // What a posting changes besides the rows; a failed posting puts it back.
    struct PostingSnapshot {
        Money saldo;
        Money splittRestbetrag;
        qint64 splittReferenz = 0;
        QString letzteBelegnummer;
        QString bemerkung;
    };
    PostingSnapshot postingSnapshot() const;
    void restorePosting(const PostingSnapshot& s);
    // Once a posting is written but not yet committed: should the click
    // still fail, its put-back gives the values back too.
    void postingBeiFehlerZuruecklegen(const PostingSnapshot& s);

    // ---- change, copy, split and delete (Unit_Buch_Master_Aendern.cpp)
    void SB_Buch_aenderClick(QObject* sender);
    void SB_Buch_kopierenClick(QObject* sender);
    void SB_Betrag_SplittenClick(QObject* sender);
    void SB_Buch_loeschenClick(QObject* sender);
    // Dialog callback of the delete question (6 Yes, 7 No).
    void BuchungLoeschenAusfuehren(int antwort);
    // For the booking in Form_DataCon->Qu_Help_Top: mode 1 checks whether
    // removing its asset addition leaves the asset's value at 0 or above,
    // mode 2 also removes the addition and recalculates the asset.
    bool AnlagenReferenzPruefen(int modus);
    // Posting of a changed booking (Bearbeitungsmodus 2): the new row, the
    // old one marked deleted and the links moved, in one transaction.
    void AenderungVerbuchen();
    // Special function of the contra account in the entry field.
    QString SonderfunktionGegenkonto() const;

    // ---- the list of the account's bookings (Unit_Buch_Master_Liste.cpp)
    void BuchungsGridfuellen();
    void StringGrid_Buchungen2SelChanged(QObject* sender);
    void StringGrid_Buchungen2DrawColumnCell(QPainter* painter, const QRect& rect, int col, int row);
    void StringGrid_Buchungen2DrawColumnHeader(QPainter* painter, const QRect& rect, int col);
    void Edit_Such_KtoEnter();
    void Edit_Such_KtoExit();
    void Edit_Such_KtoKeyDown(int key);
    void SearchEditButton_Such_ktoClick(QObject* sender);
    // The list selects the row and shows it.
    void ListenzeileWaehlen(int zeile);

    // ---- bank-assisted entry (Unit_Buch_Master_Bank.cpp)
    // False when the account has no bank lines: a caller other than the
    // import tells the user to load them first (KeineBankdatenMelden), once
    // its transaction is over; after an import the import has said why it
    // brought no line.
    bool BildschirmBereitenStartBank();
    bool BankGridfuellen();
    void KeineBankdatenMelden();
    void StringGrid_BankSelChanged(QObject* sender);
    // Another line chosen in the bank list (click or key): prepared at
    // once, or, when the booking of the line under way holds typed data or
    // receipts, after the question; "Nein" selects that line again.
    void StringGrid_BankZeileGewechselt();
    void Bankimport_BankZeileAktualisieren_NeueBuchung();
    void SB_Bankpos_manuellClick(QObject* sender);
    void BankzeileManuellAusfuehren(int antwort);
    void Men_DetailsClick(QObject* sender);
    void RB_Bemerkung_HistorieClick(QObject* sender);
    void RB_Bemerkung_BeguenstigterClick(QObject* sender);
    void RB_Bemerkung_VerwendungszweckClick(QObject* sender);
    void SB_Bank_loeschenClick(QObject* sender);
    // The booking id proposed for the selected bank line from earlier
    // bank lines; 0 without a hit.
    qint64 BankVorschlagSuchen(const QString& empfaenger, const QString& zweck, const QString& betrag);
    // False when the proposed booking names a contra account, VAT key or
    // cost centre that the current period does not have.
    bool BankVorschlagGueltig(qint64 buchungsId);

    // Direct entry of key figures (VAT key 880).
    void DirectUStBemErgaenzen();
    void DirectVorsteuerErgaenzen();
    void Edit_MWSTBemUstKZEnter();
    void Edit_MWSTBemUstKZExit();
    void Edit_MWSTBemUstBetragExit();
    void Edit_MWSTUstBetragExit();
    void Edit_MWSTVstKZEnter();
    void Edit_MWSTVstKZExit();
    void Edit_MWSTVstBetragExit();
    void SearchUSTKZ_BemClick(QObject* sender);
    void SearchEditButton_USKZVorsteuerClick(QObject* sender);
    // ---- cost centres of the entry (Unit_Buch_Master_Kst.cpp)
    void EditKstExit();
    void EditKstKeyDown(int key);
    void SearchEditButton2Click(QObject* sender);
    void EllipsesEditButtonKstverteilenClick(QObject* sender);
    void KStAusfuellen();
    void KStVerteilungLeeren();

    // ---- private operations of the screen
    void LayoutManuelleErfassung();
    void BereicheNachModusEinrichten(int modus);
    void UStFelderAusblenden();
    void EingabefelderSperren(bool nurLesen);
    void UStBlockUmschalten(bool direkt);
    void BereichsfelderFreigeben(bool frei);
    void UStFelderFreigeben();
    // Every entry field enabled as an entry has it before its contra account
    // and VAT key close fields: nothing of an earlier entry carries over.
    void FelderFuerEingabeFreigeben();
    void FelderNachGegenkontoFreigeben();
    void BuchungZurBearbeitungVorbereiten();
    void MwStSperrungPruefen();
    void UStSenkung2020Pruefen(int modus);
    // The booking date: the date field, or the period's first day when it
    // is empty or unreadable.
    QDate Buchungsdatum() const;

    // ---- screen state
    int Bearbeitungsmodus = 0;
    Money SplittRestbetrag;
    qint64 SplittReferenz = 0;
    QString LetzteBelegnummer;
    QString BemerkungHistorie;
    QString FeldinhaltBeimBetreten;
    int KennzahlBeimBetreten = -99;

    // ---- components
    TLayout* Layout_BackBack;
    TLayout* Layout_Knoepfe;
    TRectangle* Rec_Buch_Erfass;
    TSpeedButton* SB_Buch_Man;
    TSpeedButton* SB_Buch_Bank;
    TRectangle* Rec_Buch_beenden;
    TSpeedButton* SB_Betrag_Splitten;
    TSpeedButton* SB_Bankpos_manuell;
    TSpeedButton* SB_Buch_Speichern;
    TSpeedButton* SB_Erfass_Beenden;
    TText* TextBeenden;
    TSpeedButton* SB_Bank_loeschen;
    TSpeedButton* SB_Bank_Umsatz;
    TRectangle* Line_Bank;
    TLayout* Layout_Bemerkung;
    TText* Text_Bemerkung_fuellen;
    TRadioButton* RB_Bemerkung_Historie;
    TRadioButton* RB_Bemerkung_Beguenstigter;
    TRadioButton* RB_Bemerkung_Verwendungszweck;
    TRectangle* Rect_right_Base;
    TSpeedButton* SB_Finkto_Wechsel;
    TSpeedButton* SB_Konten_Anpassen;
    TSpeedButton* SB_Buch_loeschen;
    TSpeedButton* SB_Buch_kopieren;
    TSpeedButton* SB_Buch_aender;
    TSpeedButton* SB_Verteilung;
    TSpeedButton* SB_Sortieren;
    TSpeedButton* SB_Hilfe;

    TRectangle* RectSaldeninfo;
    TText* TextBuchungsjahr;
    TText* TextFinKto;
    TText* TextSaldoGesamt;
    TText* TextSaldoZeile;

    TRectangle* RectTop;
    TText* Text6;
    TRectangle* RectBuchungen;
    TRectangle* Rect_Splitt;
    TText* TextSplitttext;
    TText* TextSplittbetrag;

    TLayout* Layout_Buch1;
    TEdit* EditBeleg;
    TEdit* EditDatum;
    TEdit* EditBetrag;
    TEdit* EditGegenkonto;
    TSpeedButton* BT_Such_GegenKto;
    TText* Text_Gegenkonto;
    TEdit* EditBemerkung;
    TCornerButton* CornerButtonBelege;

    TLayout* Layout_Buch2;
    TLayout* Layout_USt;
    TEdit* Edit_UStSchluessel;
    TSpeedButton* SearchEditButtonUSt;
    TSpeedButton* SB_Help_UST1;
    TText* Text_UStSchluessel;
    TEdit* Edit_UStSatz;
    TEdit* EditUStBetrag;
    TLayout* Layout_Kst;
    TEdit* EditKst;
    TSpeedButton* SearchEditButton2;
    TSpeedButton* EllipsesEditButtonKstverteilen;
    TText* Text_Kst;
    TRectangle* RectUStDirekt;
    TEdit* Edit_MWSTBemUstKZ;
    TSpeedButton* SearchUSTKZ_Bem;
    TText* Text_MWSTBemUstKZ;
    TEdit* Edit_MWSTBemUstBetrag;
    TEdit* Edit_MWSTUstKZ;
    TText* Text_MWSTUstKZ;
    TEdit* Edit_MWSTUstBetrag;
    TEdit* Edit_MWSTVstKZ;
    TSpeedButton* SearchEditButton_USKZVorsteuer;
    TText* Text_MWSTVstKZ;
    TEdit* Edit_MWSTVstBetrag;
    TSpeedButton* SB_Help_UST2;
    TLayout* Layout_Bereich;
    TEdit* Edit_Bereich;
    TSpeedButton* SearchEditButtonBereich;
    TSpeedButton* SpeedButton1;
    TText* Text_Bereich;

    TLayout* Layout_Buch3;
    TRectangle* Rec_Bereich_Base;
    TRectangle* RectIdeell;
    TRectangle* RectVermoegen;
    TRectangle* RectWirtschaftlich;
    TRectangle* RectZweck;
    TText* TextIdeellBetrag2;
    TText* TextVermogenBetrag2;
    TText* TextWirtschaftlichBetrag2;
    TText* TextZweckBetrag2;
    TCheckBox* CheckB_USt_I;
    TCheckBox* CheckB_USt_V;
    TCheckBox* CheckB_USt_W;
    TCheckBox* CheckB_USt_Z;
    TText* Text_USt_I;
    TText* Text_USt_V;
    TText* Text_USt_W;
    TText* Text_USt_Z;
    TEdit* EditIdeellAnteil;
    TEdit* EditVermoegenAnteil;
    TEdit* EditWirtschaftlichAnteil;
    TEdit* EditZweckAnteil;
    TSpeedButton* EB_I100;
    TSpeedButton* EB_V100;
    TSpeedButton* EB_W100;
    TSpeedButton* EB_Z100;
    TText* TextVerteilung;

    TRectangle* RectGridBase;
    TLayout* Layout_Buchhaltung;
    TLayout* Layout_Suche;
    TEdit* Edit_Such_Kto;
    TSpeedButton* SearchEditButton_Such_kto;
    TLayout* Layout_Grid;
    TGridView* StringGrid_Buchungen2;
    TRectangle* Rec_Bankinfos;
    TLayout* Layout_Bank_Grind;
    TStringGrid* StringGrid_Bank;
    QMenu* PopupMenuBank;
    QAction* Men_Details;
    QAction* Men_Manuell;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // During an entry Tab goes round its fields and the save button.
    bool focusNextPrevChild(bool next) override;
    // Escape cancels the entry under way as its cancel button does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Left group of buttons: idle 207, manual entry 265, bank-assisted 1110.
    void linkeKnopfgruppe(int breite);
    // The list loses its selection without its selection handler running.
    void ListeOhneAuswahl();
    // Places the area rectangles of the chart mode side by side.
    void BereicheAnordnen();
    // Places key, rate, amount, cost centre, direct block and area code in
    // their row, as chart mode, VAT switch and direct entry want them.
    void ZweiteZeileAnordnen();
    // Binds the handlers of the direct key-figure block (once).
    void DirektBlockVerbinden();
    // Binds the handlers of the list, the bank lines, the buttons of
    // change, copy, split and delete and of the cost-centre field (once).
    void ListenUndBankVerbinden();
    // Links the staged addition row of the confirmed asset to the booking.
    void AnlagenzugangVerknuepfen(qint64 id);
    // Puts the focus into the first field the entry panel opens.
    void ersteEingabeFokussieren();
    QMetaObject::Connection m_speichernKlick;
    // The entry's fields in Tab order, then the save button.
    QList<QWidget*> m_eingabefolge;
    // The fields as the program last filled them for the booking under way.
    EntrySnapshot m_eingabeBeimStart;
    // The bank line the entry was last prepared for (-1: none).
    int m_bankzeileInArbeit = -1;
    // The question on another bank line waits until the click or key that
    // chose it is done.
    bool m_bankwechselFrage = false;
    void BankzeileWechselFragen();
    // The remark from the chosen source (history, payee or purpose).
    void BemerkungAusQuelle(const QString& text);
    // What the top panel has grown by for the direct key-figure block.
    int m_direktZuschlag = 0;
};

extern FrameZeiger<TFrame_Buch_Master> Frame_Buch_Master;
// Row of the booking list to select again after the list is refilled.
extern int GemerkteGridZeile;
