#pragma once

// Local and server users of a club with their rights and passwords: the two
// login checks, the local user administration and the read-access offer of
// the login.

#include "online/Nutzername.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QStringList>
#include <QVariant>

class TFrame_Sys_Nutzer : public TFrame {
public:
    explicit TFrame_Sys_Nutzer(QWidget* parent = nullptr);

    // ---- login checks (Unit_Sys_Nutzer_Pruefung.cpp)
    // Each reports its failures itself and only answers whether the user
    // may go on. A passed check sets AktNutzer and clears the failure count.
    // The name counts without blanks and control characters at either end,
    // as names are kept; blanks alone are refused as no name.
    bool PaPruef_lokal(const QString& S_Ueber_Vernum, const QString& S_Ueber_nu, const QString& S_Ueber_pa);
    // The local check before the user administration of a club with users
    // opens: a refusal says that a user of the club must log in first.
    bool checkLoginForUserAdministration(const QString& vereinsnummer, const QString& name, const QString& passwort);
    // On success NurLesen holds the user's right from the server; on
    // failure the start screen is shown again before the message.
    bool PaPruef_Server(const QString& S_Ueber_Vernum, const QString& S_Ueber_nu, const QString& S_Ueber_pa,
                        const QString& S_SchluesselServerPruefwert_Wenn_Leer_aus_Datenbank);

    // ---- local user administration (Unit_Sys_Nutzer_Offline.cpp)
    // Entry of the local user administration (start screen, club creation).
    void Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(bool BoLeerMeldung);
    void CornerButton_Benutzerverwalten_offline_NeuClick(QObject* Sender);
    void CornerButton_Benutzerverwaltung_Offline_aendernClick(QObject* Sender);
    void CornerButton_Benutzerverwaltung_Offline_OKClick(QObject* Sender);
    void CornerButton_Benutzerverwaltung_Offline_AbbrechenClick(QObject* Sender);
    void CornerButton_Benutzerverwalten_offline_LoeschenClick(QObject* Sender);
    void CornerButton_Benutzerverwalten_offline_BeendenClick(QObject* Sender);

    // ---- read-access offer when another user holds the write lock
    void CB_Zugriff_LeseClick(QObject* Sender);
    void CB_Zugriff_AbbrechenClick(QObject* Sender);

    // ---- leaving a text field removes apostrophes (with a message)
    void Edit_Offline_NutzernameExit(QObject* Sender);
    void Edit_Offline_PasswortExit(QObject* Sender);
    void Edit_Online_NameExit(QObject* Sender);
    void Edit_Nutzer_Pass_NutzerExit(QObject* Sender);
    void Edit_Nutzer_Pass_PassAltExit(QObject* Sender);
    void Edit_Nutzer_Pass_PassNeuExit(QObject* Sender);

    // ---- server user administration (Unit_Sys_Nutzer_Online.cpp)
    // Reads the club's server users into the list (or, with only the
    // administrator or i_Auswahl_Anlage 2, opens the new-user panel); false
    // when the list could not be read.
    bool Bildschirmbereiten_Rect_Nutzerbearbeiten_online(const QString& S_Ueber_Vereinsnummer, int i_Auswahl_Anlage);
    // The access sheet of the user on the edit panel, in the preview.
    void Nutzerzugangsblatt_vorbereiten();
    // True when at least one character of the text is one of the set.
    static bool EnthaeltZeichenAus(const QString& text, const QString& zeichen);
    void CB_Auswahl_Nutzer_EigenClick(QObject* Sender);
    void CB_Auswahl_Nutzer_AbbrechenClick(QObject* Sender);
    void CB_Auswahl_Nutzer_AdminClick(QObject* Sender);
    void CB_Admin_Pass_OKClick(QObject* Sender);
    void CB_Nutzer_Online_Neuer_NutzerClick(QObject* Sender);
    void CB_Nutzer_Online_Nutzer_bearbeitenClick(QObject* Sender);
    void CB_Nutzer_Online_Nutzer_loeschenClick(QObject* Sender);
    void CB_Nutzer_Online_BenutzenClick(QObject* Sender);
    void CB_Nutzeranlegen_speichernClick(QObject* Sender);
    void CB_Neues_PasswortClick(QObject* Sender);
    void CB_Nutzeranlegen_abbrechenClick(QObject* Sender);
    void CB_Druckvorschau_beendenClick(QObject* Sender);
    void CornerButton_Nutzer_Pass_OKClick(QObject* Sender);
    void CB_Nutzer_Online_Nutzer_Schreib_zurueckClick(QObject* Sender);
    void CB_OK_Schreibrechte_ZurueckClick(QObject* Sender);
    void CB_Druckvor_zurueckClick(QObject* Sender);

    // Choice panel.
    TRectangle* Rect_Nutzer_Vorauswahl;
    TText* Text_Vorauswahl_Verein;
    TCornerButton* CB_Auswahl_Nutzer_Eigen;
    TCornerButton* CB_Auswahl_Nutzer_Abbrechen;   // the administration (see its handler)
    TCornerButton* CB_Nutzer_Online_Nutzer_Schreib_zurueck;
    TCornerButton* CB_Auswahl_Nutzer_Admin;       // "Abbrechen"
    // Administrator prompt.
    TRectangle* Rect_Nutzer_Admin_Pass;
    TText* Text_Admin_Vereinsname;
    TEdit* Edit_admin;
    TCornerButton* CB_Admin_Pass_OK;
    TCornerButton* CB_Admin_Pass_Abbrechen;
    // User list.
    TRectangle* Rect_Nutz_Uebersicht_online;
    TText* Text_Benutzerverwalten_Online_Ueberschrift;
    TStringGrid* StringGrid_Online;   // C_Nutzername, C_Berechtigung, C_ID (hidden)
    TCornerButton* CB_Nutzer_Online_Neuer_Nutzer;
    TCornerButton* CB_Nutzer_Online_Nutzer_bearbeiten;
    TCornerButton* CB_Nutzer_Online_Nutzer_loeschen;
    TCornerButton* CB_Nutzer_Online_Benutzen;
    // Edit panel.
    TRectangle* Rect_Nutzer_bearbeiten_online;
    TText* TextVereinsname_Online2;
    TEdit* Edit_Datenschluessel;
    TEdit* Edit_Online_Name;
    TEdit* Edit_Online_Passwort;
    TText* Text_Online_Mitglieder;
    TComboBox* ComboBox_Online_Mitglieder;
    TCornerButton* CB_Nutzeranlegen_speichern;
    TCornerButton* CB_Neues_Passwort;
    TCornerButton* CB_Nutzeranlegen_abbrechen;
    // A user's access sheet.
    TRectangle* Rect_Nutzer_Drucken;
    TLayout* Layout_Druck_Nutzer;
    TCornerButton* CB_Druckvorschau_beenden;
    // Own password.
    TRectangle* Rect_Anw_pass_aender;
    TEdit* Edit_Nutzer_Pass_Nutzer;
    TEdit* Edit_Nutzer_Pass_PassAlt;
    TEdit* Edit_Nutzer_Pass_PassNeu;
    TCornerButton* CornerButton_Nutzer_Pass_OK;
    TCornerButton* CornerButton_Nutzer_Pass_Abbrechen;
    // Write-lock reset.
    TRectangle* Rect_Schreibrechte_Zuruecksetzen;
    TText* Text_Schreib_zurueck_verein;
    TText* Text_Auswahl_Nutzerzurueck_Nutzer;
    TText* Text_Auswahl_Nutzerzurueck_PC;
    TText* Text_Auswahl_Nutzerzurueck_Zeitpunkt;
    TEdit* Edit_admin_zurueck;
    TCornerButton* CB_OK_Schreibrechte_Zurueck;
    TCornerButton* CB_Schreib_zurueck_Abbrechen;
    // The administrator's access sheet (club creation).
    TRectangle* Rect_Nutzer_Admin_Drucken;
    TLayout* Lay_Druckvorschau_Client;
    TLayout* Layout_Layout_AdminHinweis;
    TCornerButton* CB_Druckvor_zurueck;

    // Local user administration.
    TRectangle* Rect_Nutzerbearbeiten_offline;
    TStringGrid* StringGrid_Nutzer_Offline;
    TCornerButton* CornerButton_Benutzerverwalten_offline_Neu;
    TCornerButton* CornerButton_Benutzerverwaltung_Offline_aendern;
    TCornerButton* CornerButton_Benutzerverwalten_offline_Loeschen;
    TCornerButton* CornerButton_Benutzerverwalten_offline_Beenden;
    TRectangle* Rectangle_Benutzerverwaltung_Offline_OK;
    TEdit* Edit_Offline_Nutzername;
    TEdit* Edit_Offline_Passwort;
    TCornerButton* CornerButton_Benutzerverwaltung_Offline_OK;
    TCornerButton* CornerButton_Benutzerverwaltung_Offline_Abbrechen;

    // Read-access offer.
    TRectangle* Rect_Nutzer_Schreibrechte_Vergeben;
    TText* Text_Auswahl_Nutzerzurueck_Nutzer_1;
    TText* Text_Auswahl_Nutzerzurueck_PC_1;
    TText* Text_Auswahl_Nutzerzurueck_Zeitpunkt_1;
    TCornerButton* CB_Zugriff_Lese;
    TCornerButton* CB_Zugriff_Abbrechen;

protected:

private:
    // Builds the panels of the server user administration.
    void onlinePanelsBauen();
    // A masked password field with an "Anzeigen" button beside it (within
    // the width w) that shows the text while it is pressed down.
    static TEdit* passwortEingabe(QWidget* parent, const char* name, int laenge, int x, int y, int w);
    // The save of the edit panel; true when the user's row was sent.
    bool nutzerSpeichern(QObject* Sender);
    // The club whose users the list shows (the administrator has been checked).
    QString m_onlineVerein;
    // Edit_Online_Passwort holds a newly generated password (a stored one
    // is never deciphered into the field).
    bool m_neuesPasswort = false;

    // PaPruef_lokal with a note appended to the message of a refusal.
    bool lokalePruefung(const QString& vereinsnummer, const QString& eingabe, const QString& passwort,
                        const QString& hinweis);
    // The row id of the user marked in the list; 0 when none is marked.
    qint64 markedUserId() const;
    // A typed password against a local user's stored one, counted and
    // limited as a failed login check is, with falschMeldung for a wrong
    // one; leaves AktNutzer as it is.
    bool gespeichertesPasswortPruefen(const QString& vereinsnummer, const QString& gespeichert,
                                      const QString& passwort, const QString& falschMeldung);
    // Before the password of the local user "Administrator" is changed or
    // the user deleted: asks for its current password (aufforderung) and
    // checks it. True at once for every other user; false when the prompt
    // was cancelled or the password refused (with abgelehnt).
    bool administratorFreigeben(const QString& name, const QString& gespeichert, const QString& aufforderung,
                                const QString& abgelehnt);
};

extern FrameZeiger<TFrame_Sys_Nutzer> Frame_Sys_Nutzer;

// Hand-over values between the start screen, club creation and the user
// administration; they stay set until the next caller overwrites them.
extern QString NutzerVereinsnummer;
extern QString NutzerVereinsname;
// "Nutzer_ändern", "Verein_registrieren" or "Offline_nach_online".
extern QString NutzerModus;
extern QString NutzerDatenschluessel;
extern QString NutzerAdminName;
// In memory only, never stored in the clear.
extern QString NutzerAdminPasswort;
extern QString SchreibsperreStatus;

// Wipes the data key and the administrator password of the hand-over
// values; the access sheet was their only plain copy.
void NutzerZugangsdatenLoeschen();
// The name that the write-lock reset puts into AktNutzer so that every
// holder counts as another user (setting Nutzer/Sperrpruefname).
QString SperrpruefName();
// The first rule of a user's own new password that it breaks, as its
// message; empty when it keeps them all.
QString PasswortRegelVerletzt(const QString& passwort);
// The club data key of 20 characters as it is shown and printed: four groups
// of five separated by four blanks.
QString DatenschluesselGruppen(const QString& datenschluessel);
// Memo_info of an access sheet: club number, the key groups, user and password.
QString ZugangsblattText(const QString& vereinsnummer, const QString& datenschluesselGruppen,
                         const QString& nutzer, const QString& passwort);
// "Nutzer_Admin_V.fr3" for the administrator, "Nutzer_Zugang_V.fr3" otherwise
// (edition letter of the run).
QString ZugangsblattVorlage(const QString& nutzer);

// Rights of a user of a club kept on the server (lesen_schreiben_admin).
constexpr int UserRightRead = 1;
constexpr int UserRightWrite = 2;
constexpr int UserRightManageUsers = 3;
// The right as the user lists show it; empty for an unknown value.
QString userRightCaption(int recht);
// Only read and write rights open a club's data; the account that manages
// users cannot log in to them.
bool rightOpensClubData(int recht);

// The existing user whose name a new one repeats, but for case and blanks
// (at either end or inside); empty when the name is free.
QString sameUserName(const QString& name, const QStringList& existing);
// The refusal of a new user whose name differs from the existing user's
// only in case or blanks.
QString similarUserNameText(const QString& existing);
// The account that only manages the users of a club kept on the server.
bool isAdministratorAccount(const QString& name);

// The club number as the database compares it: a number when it is one.
QVariant clubNumberValue(const QString& vereinsnummer);
// Ends the run at the failed-login limit: the pause, then routine code 100.
// A run ended this way writes no safety backup and offers no copy.
void endRunAtLoginLimit();
// True once endRunAtLoginLimit has ended the run (false at every start).
extern bool LoginLimitReached;
// What the login says when the server cannot be reached.
QString noServerConnectionText();
// A refusal for a while that a login step met while refusals were collected
// (ServerAbweisungenSammeln): back to the start screen, and the server's own
// text as the one message (a server that did not answer at all, collected
// as well, is named as the login names it), with folge (what it means for
// the step) after an empty line where given. False when there was none.
bool serverAbweisungMelden(const QString& folge = QString());
// The same once this workstation may hold the club's write lock (writing
// online): the lock is given back where the server lets it, so that it
// blocks no other writer meanwhile; where it does not, the same message says
// that it stays here and how it ends. Back at the start screen the program
// works offline until the next login.
bool serverAbweisungMeldenUndSperreFreigeben(const QString& vereinsnummer);
// Gives the club's write lock back where this workstation may hold it
// (writing online) after a step that stopped; empty where it is given back
// or none was held, else what a message adds (after an empty line).
QString sperreNachAbbruchFreigeben(const QString& vereinsnummer);
// What a message adds where the write lock could not be given back.
QString schreibrechteNichtFreigegebenText();
