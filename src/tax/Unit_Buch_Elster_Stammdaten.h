#pragma once

// ELSTER master data of the club period: tax office, tax numbers,
// certificate, the entrepreneur and the advisor, and the facts the Anlage
// EÜR asks for. The screen also opens without the ELSTER client library, so
// that the printed forms carry these data; what only the library can do
// (the lists of states and tax offices, the tax-number conversion and the
// tests of tax number and certificate) is then said as a hint.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Buch_Elster_Stammdaten : public TFrame {
public:
    explicit TFrame_Buch_Elster_Stammdaten(QWidget* parent = nullptr);

    void Bildschirmbereiten_ElsterStamm();
    void ElsterFianazaemterLesen(const QString& landNummer);
    void CB_EL_STAMM_BuLandChange();
    void CB_Aenderung_speichernClick();
    void CB_Aenderung_AbbrechenClick();
    void BT_ZertladenClick();
    void BT_Steuernummer_ErstellenClick();
    // True when the base data are usable; a message beginning "Hinweis:"
    // passes. Without the library the check fails with the loader's reason.
    bool ElsterSTammDatenPruefen(bool meldungZeigen, bool neuLaden);
    bool ElsterEUERStammdatenPruefen(bool meldungZeigen);
    void CB_STamm_CheckClick();
    void CB_EUER_PruefenClick();
    void ED_EL_U_BezeichnungExit(QObject* sender);
    void SB_HelpClick(QObject* sender);
    void HilfeEinAus(QObject* sender);
    void ReadElsterStates();
    void SelectStoredElsterChoices();
    void LoadElsterFields();
    // The message of the last failing input condition; empty when none fails.
    // `feld` receives the field it names.
    QString CheckTaxNumberInput(QWidget** feld = nullptr);
    // Whether the library answered at the last opening or check, and why not.
    bool BibliothekDa() const { return m_bibliothekDa; }

    TRectangle* Rect_Elster_Stamm_Back;
    TComboBox* CB_EL_STAMM_BuLand;
    TComboBox* CB_EL_STAMM_Finanzamt;
    TEdit* ED_EL_NoSteuNum;
    TEdit* ED_EL_ElsterSteuNum;
    TCornerButton* BT_Steuernummer_Erstellen;
    TEdit* ED_EL_ZERT_PIN;
    TSpeedButton* SB_PIN_Anzeigen;
    TEdit* ED_EL_ZERT_PFAD;
    TSpeedButton* BT_Zertladen;
    // the entrepreneur
    TEdit* ED_EL_U_Bezeichnung;
    TEdit* ED_EL_U_Nachname;
    TEdit* ED_EL_U_Vorname;
    TEdit* ED_EL_U_Strasse;
    TEdit* ED_EL_U_Hausnr;
    TEdit* ED_EL_U_Hausnr_Zusatz;
    TEdit* ED_EL_U_Zusatzanschrift;
    TEdit* ED_EL_U_Plz;
    TEdit* ED_EL_U_Ort;
    TEdit* ED_EL_U_Telefon;
    TEdit* ED_EL_U_Email;
    TRadioButton* RB_EL_Ubermittel_U;
    TRadioButton* RB_EL_Ubermittel_B;
    TEdit* Edit_Art_Betrieb;
    TComboBox* CB_Rechtsform;
    TComboBox* CB_Einkunftsart;
    TComboBox* CB_Betriebsinhaber;
    // the advisor
    TEdit* ED_EL_B_Bezeichnung;
    TEdit* ED_EL_B_Nachname;
    TEdit* ED_EL_B_Vorname;
    TEdit* ED_EL_B_Strasse;
    TEdit* ED_EL_B_Hausnr;
    TEdit* ED_EL_B_Hausnr_Zusatz;
    TEdit* ED_EL_B_Zusatzanschrift;
    TEdit* ED_EL_B_Plz;
    TEdit* ED_EL_B_Ort;
    TEdit* ED_EL_B_Telefon;
    TEdit* ED_EL_B_Email;
    // buttons and help
    TCornerButton* CB_Aenderung_speichern;
    TCornerButton* CB_Aenderung_Abbrechen;
    TCornerButton* CB_STamm_Check;
    TCornerButton* CB_EUER_Pruefen;
    TRectangle* RectKtoEroffnenBeschreibung;
    TSpeedButton* SB_Help;
    // Says, without the library, what the screen cannot do.
    TText* Text_Bibliothek_Hinweis;

private:
    // Loads the library without the loader's notices; remembers the reason.
    bool BibliothekPruefen();
    // The text fields with their setting keys, in the order they are saved.
    struct Feld {
        const char* schluessel;
        TEdit* edit;
    };
    QList<Feld> Textfelder() const;
    // The tests of the base-data check in their order: the message of the
    // first that fails (empty when none); whether the data pass (a hint
    // passes); whether the missing library alone stops them; the field to
    // correct.
    QString BasisPruefung(bool& bestanden, bool& nurBibliothek, QWidget** feld = nullptr);
    bool m_bibliothekDa = false;
    QString m_grund;
};

extern FrameZeiger<TFrame_Buch_Elster_Stammdaten> Frame_Buch_Elster_Stammdaten;
