#pragma once

// The command dispatcher: screens hand picked values to each other, close
// choosers, refresh other screens and run shared routines by sending a
// command name; this form runs the routine that belongs to it.

#include <QString>
#include <QStringList>

class Dataset;
class QObject;
class TFrame_Buch_Ktoplan;
class TFrame_Kosten_Auswahl;

class TForm_Sub_Routinen {
public:
    TForm_Sub_Routinen() = default;

    void FormCreate(QObject* sender = nullptr);
    // Runs the command named in Befehlsname; unknown names do nothing.
    void BefehlAusfuehren();
    void AlleDatenbankenSchliessen(bool mitOptionen);
    void AlleFramesAusblenden();
    void ResourceOptionSetzen_Sub(Dataset& query);

    // The routines of the commands, in the order of the command table.
    void Buch_GegenKontoInBuchungsBildschirmUebernehmen();
    void Buch_UStInBuchungsBildschirmUebernehen();
    void Buch_GegenKontoInBuchungsBildschirmUebernehmen_Abbrechen();
    void Buch_USTKZBemessungInBuchhaltungUebernehmen();
    void Buch_VSTKZSteuerInBuchhaltungUebernehmen();
    void Buch_KontoEroeffnungAendern();
    void KST_inBuchhaltungUebernehmen();
    void KST_BuchungenNeuBerechnen();
    void KST_Gridbefuellen();
    void KST_GegenKtoAuswaehlen();
    void KST_GegenKtoAuswaehlen_bestaetigen();
    void KST_GegenKtoAuswaehlen_abbrechen();
    void KST_Kostenstellenaenderung_Buchhaltungsbuchung();
    void Anl_KeineAnlageVorhanden_AlteAnlageAnlegen();
    void Anl_Anlage_Auswaehlen();
    void Anl_Neue_Anlage_aus_Buchhalung_anlegen();
    void Buch_Sub_BuchungVerbuchenGGfInklAnlagenReferenz();
    void KST_Kostenstellenaenderung_Kosten_FinBuchung();
    void Menu_Name_Periode_fuellen();
    void Spenden_FibuAusgewaehlt_uebernehmen();
    void Buch_Steuerbereich_in_Buchhaltung_uebernemen();
    void Spenden_Abbrechen();
    void HilfeEinAus();
    void Buch_Master_Bankdaten_aktualisieren();
    void Spenden_Spender_uebernehmen();
    void Spenden_Layout_Bearbeiten_Aufrufen();
    void Start_zurueck_zu_start();
    void Verein_Periode_anlegen_aus_nutzerverwaltzung();
    void BildschirmBereitenStartBank();
    void KStBetrag_Beenden();
    void Neues_Jahr_anlegen();
    void VereinEinrichten();
    void DegressiveAfa();
    void CoronaHilfeButton();
    void Kontenplan_Info_beenden();
    void Bericht_Export();
    void Bankimport_BankZeileAktualisieren_NeueBuchung();
    void AlleDatenbankenSchliessen_True();
    void AlleDatenbankenSchliessen_False();
    void AlleFramesAusblenden_Befehl();
    void FixColor_NachtraeglicheFrameUndForms();
    void Close_Application();
};

extern TForm_Sub_Routinen* Form_Sub_Routinen;

// The lists that closing every query empties, also on a frame made later.
void RasterLeeren(TFrame_Buch_Ktoplan* frame);
void RasterLeeren(TFrame_Kosten_Auswahl* frame);

// The words of a booking remark that the donor proposal tries as names:
// commas become blanks, two blanks one (in a single pass), then the text is
// split at every blank; an empty remark has no words.
QStringList SpenderSuchwoerter(const QString& bemerkung);
