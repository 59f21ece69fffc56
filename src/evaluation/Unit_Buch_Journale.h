#pragma once

// Journals, lists and the exports started from them: the top row chooses a
// report, the left panel sets its period, detail and account, and the
// runner fills the report frame's queries and shows the chosen template.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QHash>

class Dataset;

class TFrame_Buch_Journale : public TFrame {
public:
    explicit TFrame_Buch_Journale(QWidget* parent = nullptr);

    // ---- top row (Unit_Buch_Journale.cpp); each resets the period to the
    // club period and runs its report over all accounts.
    void SB_FinanzKtoJournalClick(QObject* sender);
    void SB_Journal_SachkontoClick(QObject* sender);
    void SB_Finanz_SaldenClick(QObject* sender);
    void SB_Sach_SaldenClick(QObject* sender);
    void SpeedButtonVermoegenClick(QObject* sender);
    void SpeedButtonGuVClick(QObject* sender);
    void SB_EUERClick(QObject* sender);
    void SB_EUER2Click(QObject* sender);
    void SB_Deck2Click(QObject* sender);
    void SB_Deck1Click(QObject* sender);
    // A from-date outside the club period is corrected to its first day.
    void DateEdit_vonExit(QObject* sender);

    // ---- the runner (Unit_Buch_Journale_Bericht.cpp)
    // Fills the queries of the report choice, loads its template and shows
    // the prepared report; the sender tells the three corner buttons apart.
    void CornerButtonAlleKonten_journalClick(QObject* sender);
    // The template file of the report choice for the sender, the detail
    // option and the chart mode; empty when none is loaded.
    QString VorlageFuer(QObject* sender) const;
    void VereinsdatenLaden();
    void SachkontenbuchungenOhneEroeffnungOhneGeloeschte(const QString& konto, bool mitNullbetraegen);
    void FinanzkontenbuchungenMitEroeffnungOhneGeloeschte(const QString& konto);
    void FinanzkontenbuchungenMitEroeffnungMitGeloeschte(const QString& konto);
    void SachkontenbuchungenOhneEroeffnungOhneGeloeschte_IVWZ();
    void SachkontenbuchungenOhneEroeffnungOhneGeloeschte_SKR42();
    // While on, the booking queries above read only the keys and the columns
    // the loaded template uses (the runner turns it on for its run); off,
    // every column.
    void SpaltenNachVorlage(bool an);

    // ---- DATEV, tax-office and clipboard exports (Unit_Buch_Journale_Export.cpp)
    void SB_Datev_1Click(QObject* sender);
    void Edit_BeraterExit(QObject* sender);
    void Edit_MandantExit(QObject* sender);
    void CB_DATEV_BuchungenClick(QObject* sender);
    void DATEV_VerwendeteKonten();
    void DATEV_BuchungenOhneBUSchluessel();
    void DATEV_BuchungenSchluessel880();
    void SB_ExportClick(QObject* sender);
    void CB_ExportClick(QObject* sender);
    // ---- the audit and chart panels (Unit_Buch_Journale_Pruefung.cpp)
    void SB_HauptbuchClick(QObject* sender);
    void AB_GesamterKontenplanClick(QObject* sender);
    void CA_Haupt_FibuClick(QObject* sender);
    void CA_Haupt_Anlag_BuchClick(QObject* sender);
    void CA_Haupt_KtoplanClick(QObject* sender);
    void CA_Haupt_AnlagenClick(QObject* sender);
    void CB_GDPDUClick(QObject* sender);
    void CB_Info_GDPDUClick(QObject* sender);
    void CB_Kto_Plan_Gesamt_UeberClick(QObject* sender);
    void CB_Kto_Plan_Eigener_UeberClick(QObject* sender);
    // Hidden switches: the plausibility report, the VAT-tick check on or
    // off, and the VAT-tick list of earlier years (the last two behind the
    // access code).
    void Text3DblClick(QObject* sender);
    void Text4DblClick(QObject* sender);
    void Text9DblClick(QObject* sender);

    // ---- top row
    TRectangle* Rec_Abschluss;
    TSpeedButton* SpeedButtonVermoegen;
    TSpeedButton* SpeedButtonGuV;
    TSpeedButton* SB_EUER;
    TText* TextEuer1;
    TSpeedButton* SB_EUER2;
    TSpeedButton* SB_Finanz_Salden;
    TSpeedButton* SB_FinanzKtoJournal;
    TSpeedButton* SB_Sach_Salden;
    TSpeedButton* SB_Journal_Sachkonto;
    TSpeedButton* AB_GesamterKontenplan;
    TSpeedButton* SB_Hauptbuch;
    TSpeedButton* SB_Datev_1;
    TSpeedButton* SB_Export;
    TSpeedButton* SB_Deck2;
    TSpeedButton* SB_Deck1;

    // ---- left panel
    TRectangle* Rect_Finanzleft;
    TText* TextZeitraumTopic;
    TDateEdit* DateEdit_von;
    TDateEdit* DateEdit_bis;
    TText* TextDetailsOPtionen;
    TRadioButton* RadioButtonMitDetail;
    TRadioButton* RadioButtonOhneDetail;
    TText* TextKontenAuswahlTopic;
    TStringGrid* StringGrid_KontenAuswahl;
    TCornerButton* CornerButtonAlleKonten_journal;
    TCornerButton* CornerButtonMarkiertesKto_Journal;
    TCornerButton* CornerButton_Anlagenzugaenge;

    // ---- lower area and the panels shown in it one at a time
    TRectangle* Rect_Print_Back;
    TRectangle* Rect_Hauptbuch;
    TRectangle* Rect_Kontenplan;
    TRectangle* Rect_DATEV;
    TRectangle* Rect_Export;
    // DATEV panel
    TEdit* Edit_Berater;
    TEdit* Edit_Mandant;
    TDateEdit* DateEdit_Datev_start;
    TDateEdit* DateEdit_Datev_Ende;
    TCornerButton* CB_DATEV_Buchungen;
    // data-export panel
    TCornerButton* CB_Export;
    TCornerButton* CB_Export_Detail;

    // ---- audit panel
    TText* Text4;
    TText* Text3;
    TText* Text9;
    TCornerButton* CA_Haupt_Fibu;
    TCornerButton* CA_Haupt_Anlag_Buch;
    TCornerButton* CA_Haupt_Ktoplan;
    TCornerButton* CA_Haupt_Anlagen;
    TText* Text8;
    TCornerButton* CB_GDPDU;
    TCornerButton* CB_Info_GDPDU;
    // ---- chart panel
    TCornerButton* CB_Kto_Plan_Eigener_Ueber;
    TCornerButton* CB_Kto_Plan_Gesamt_Ueber;

private:
    void ExportPanelsAufbauen();
    void PruefungsPanelsAnlegen();
    // Shows the one panel of the lower area, hides the other four.
    void PanelZeigen(TRectangle* panel);
    struct Knopfzustand {
        bool kontenauswahl;
        bool anlagen;
        const char* beschriftung;
        bool vonAktiv;
        bool optionen;
        int option; // 1 with detail, 0 without, -1 untouched
        const char* bericht;
    };
    // The top row's common steps: the account list refilled first when a
    // query is given, the left panel set, the report run. A report that
    // cannot be made leaves the screen with the report shown.
    void Berichtsknopf(const Knopfzustand& z, bool bisAktivieren = true, const QString& kontenSql = QString());
    void KontenFuellen(const QString& sql);
    QString Buchungsgrundlage(const Dataset& ziel, bool ohneGeloeschte, bool ohneUmbuchungen) const;
    QVariantList Zeitraumwerte() const;
    void Bereichsabfrage(Dataset& q, const QString& bedingung);

    QHash<const Dataset*, QString> m_spalten;
};

// The access code of the hidden switches (setting Zugang/Pruefschalter).
QString PruefschalterZugangscode();

// The report the top row chose last; the runner reads it.
extern QString BerichtAuswahl;

extern FrameZeiger<TFrame_Buch_Journale> Frame_Buch_Journale;
