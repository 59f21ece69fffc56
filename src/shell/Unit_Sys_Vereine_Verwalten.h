#pragma once

// Management of clubs and booking years: new year, switch, carry over again,
// delete a year or a whole club, the VAT switch of the current period.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QString>
#include <functional>

// Takes the period (and the donors) for writing at this workstation while
// it writes online. Where that fails (the lock is no longer this
// workstation's, the server did not confirm a step, another program's hold
// on the data file refused the marks), nothing of them may be
// changed here: NurLesen becomes 1, the lock is given back where it is this
// workstation's, and `meldung` says why and that the period opens for
// reading only, for the caller to show once it is open. False then.
bool PeriodeZumSchreibenNehmen(qint64 periode, QString& meldung);
// A change of period stopped where the lock no longer matches the period
// open here: that period stays open for reading only, with no lock of this
// workstation's left on the server. NurLesen becomes 1 and the buttons that
// write go off; the text to add where the lock could not be given back,
// empty otherwise.
QString SchreibrechteAbgeben(const QString& vereinsnummer);
// The same after the save gave the lock of `periode` (its name) back and the
// change did not come about; the text says so, for the message of what
// stopped the change.
QString GespeichertePeriodeNurLesen(const QString& vereinsnummer, const QString& periode);
// Back to the side menu of the period open after a step that has said
// why it stopped there (a save that kept the lock); where the data file
// that stopped it still refuses the menu, the screen stays as the click
// found it, without a second message.
void ZumMenueNachGesagtemHalt();
// What a period opened for reading only means here, for the messages that
// say so.
QString NurLesenFolge();

class TFrame_Sys_Vereine_Verwalten : public TFrame {
public:
    explicit TFrame_Sys_Vereine_Verwalten(QWidget* parent = nullptr);

    // Fills the year chooser with the club's periods and shows it.
    void Bildschirmbereiten_Buchungsjahre_wechslen(const QString& S_Ueber_Vereinsnummer, bool BoProgrammstart);

    // ---- carry-over from a previous period (Unit_Sys_Vereine_Verwalten_Uebertrag.cpp)
    // The accounts of that period the current one lacks.
    void KontenplanAktualisieren(qint64 ueberInt64Vorperiode);
    // Opening bookings of the financial accounts from that period's balances.
    void EroeffnungFinktoUebernehmen(qint64 ueberInt64Vorperiode);
    // The assets of that period the current one lacks.
    void AnlagenAktualisieren(qint64 UebervereinsstammVorPeriodenID, bool Bo_Umstellung_SKR49_auf_SKR42_1);

    // ---- deleting (Unit_Sys_Vereine_Verwalten_Loeschen.cpp)
    // Deletes the club LoeschVereinsnummer with all its periods, in one
    // transaction; an error leaves everything as it was and reaches the caller.
    void VereinLoeschen();
    // Deletes one period (and the club with it when it was its last), in one
    // transaction. True when the club has no period left.
    bool BuchungsjahrLoeschen(qint64 vereinsstammId);

    // ---- handlers
    void CB_Neues_JahrClick(QObject* sender);
    void CB_wechselnClick(QObject* sender);
    void CB_aktualisierenClick(QObject* sender);
    void CB_loeschenClick(QObject* sender);
    void CB_Verein_loeschenClick(QObject* sender);
    void CB_ausgew_Verein_loeschenClick(QObject* sender);
    void CB_Verein_komplett_loeschenClick(QObject* sender);
    void CB_OK_Buchungsjahr_loeschenClick(QObject* sender);
    void CB_BuchungsjahrWechseln_OKClick(QObject* sender);
    void CB_BuchungsjahrWechseln_AbbrechenClick(QObject* sender);
    void CB_USt_EinstellClick(QObject* sender);
    void CB_Abbrechen_JahreverwaltenClick(QObject* sender);
    void CB_ausgew_Verein_loeschen_abbrechenClick(QObject* sender);
    void CB_Abbrechen_Buchungsjahr_loeschenClick(QObject* sender);
    void Text8Click(QObject* sender);

    TTabControl* TabControl_Back;

    TRectangle* Rect_Jahre_verwalten;
    TCornerButton* CB_Neues_Jahr;
    TCornerButton* CB_wechseln;
    TCornerButton* CB_loeschen;
    TCornerButton* CB_aktualisieren;
    TCornerButton* CB_Verein_loeschen;
    TCornerButton* CB_USt_Einstell;
    TCornerButton* CB_Abbrechen_Jahreverwalten;
    TText* Text8;

    TRectangle* Rect_Jahre_wechseln;
    TStringGrid* StringGridPerioden;
    TCornerButton* CB_BuchungsjahrWechseln_OK;
    TCornerButton* CB_BuchungsjahrWechseln_Abbrechen;

    TRectangle* Rect_Buchungsjahr_loeschen;
    TText* Text_loeschen_Jahr_Beschreibung;
    TText* Text_loeschen_Jahr_Vereinsname;
    TText* Text_loeschen_Jahr_Vereinsnummer;
    TEdit* Edit_Buchjahr;
    TCornerButton* CB_OK_Buchungsjahr_loeschen;
    TCornerButton* CB_Abbrechen_Buchungsjahr_loeschen;

    TRectangle* Rect_Verein_loesch_ausw;
    TStringGrid* StringGrid_Vereine;
    TCornerButton* CB_ausgew_Verein_loeschen;
    TCornerButton* CB_ausgew_Verein_loeschen_abbrechen;

    TRectangle* Rect_Verein_loeschen;
    TText* Text_loeschen_2_AchtungVereinsname;
    TText* Text_loeschen_2_AchtungVereinsnummer;
    TEdit* Edit_loeschen_2_Vereinbestaetigung;
    // Login to the chosen club when it is not the club that is open.
    TLayout* Layout_loeschen_Anmeldung;
    TEdit* Edit_loeschen_Nutzername;
    TEdit* Edit_loeschen_Passwort;
    TCornerButton* CB_Verein_komplett_loeschen;
    TCornerButton* CB_Abbrechen_Verein_loeschen;

private:
    // The chosen period made current and shown, and taken for writing last
    // where this workstation writes online.
    void BuchungsjahrAufrufen(qint64 id, bool onlineSchreiben);
};

extern FrameZeiger<TFrame_Sys_Vereine_Verwalten> Frame_Sys_Vereine_Verwalten;
// True when the last year chooser was opened right after the login.
extern bool BoProgrammstart;
// The club number chosen for deletion.
extern qint64 LoeschVereinsnummer;

// Checks a user of another club (club number, user name, password) before
// that club is deleted; shows its own message when the check fails. It is
// the user administration's local login check; until that is connected,
// every such deletion is refused.
