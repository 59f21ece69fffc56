#pragma once

// Local and server users of a club with their rights and passwords: the two
// login checks, the local user administration and the read-access offer of
// the login.

#include "platform/ui/Controls.h"

#include <QVariant>

class TFrame_Sys_Nutzer : public TFrame {
public:
    explicit TFrame_Sys_Nutzer(QWidget* parent = nullptr);

    // ---- login checks (Unit_Sys_Nutzer_Pruefung.cpp)
    // Each reports its failures itself and only answers whether the user
    // may go on. A passed check sets AktNutzer and clears the failure count.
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

    // Panels of the server user administration.
    TRectangle* Rect_Nutz_Uebersicht_online;
    TRectangle* Rect_Nutzer_bearbeiten_online;
    TEdit* Edit_Online_Name;
    TRectangle* Rect_Nutzer_Admin_Drucken;
    TRectangle* Rect_Nutzer_Drucken;
    TRectangle* Rect_Nutzer_Vorauswahl;
    TText* Text_Vorauswahl_Verein;
    TRectangle* Rect_Nutzer_Admin_Pass;
    TRectangle* Rect_Anw_pass_aender;
    TEdit* Edit_Nutzer_Pass_Nutzer;
    TEdit* Edit_Nutzer_Pass_PassAlt;
    TEdit* Edit_Nutzer_Pass_PassNeu;
    TRectangle* Rect_Schreibrechte_Zuruecksetzen;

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
    // PaPruef_lokal with a note appended to the message of a refusal.
    bool lokalePruefung(const QString& vereinsnummer, const QString& name, const QString& passwort,
                        const QString& hinweis);
    // The row id of the user marked in the list; 0 when none is marked.
    qint64 markedUserId() const;
};

extern TFrame_Sys_Nutzer* Frame_Sys_Nutzer;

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

// Rights of a user of a club kept on the server (lesen_schreiben_admin).
constexpr int UserRightRead = 1;
constexpr int UserRightWrite = 2;
constexpr int UserRightManageUsers = 3;
// The right as the user lists show it; empty for an unknown value.
QString userRightCaption(int recht);
// Only read and write rights open a club's data; the account that manages
// users cannot log in to them.
bool rightOpensClubData(int recht);

// A user name without leading and trailing blanks and control characters.
QString trimmedUserName(const QString& name);
// The account that only manages the users of a club kept on the server.
bool isAdministratorAccount(const QString& name);

// The club number as the database compares it: a number when it is one.
QVariant clubNumberValue(const QString& vereinsnummer);
// Waits with the busy indication on (routine codes 10001 and 10000).
void waitWithBusyIndication(int millisekunden);
// Ends the run at the failed-login limit: the pause, then routine code 100.
// A run ended this way writes no safety backup and offers no copy.
void endRunAtLoginLimit();
// True once endRunAtLoginLimit has ended the run (false at every start).
extern bool LoginLimitReached;
// What the login says when the server cannot be reached.
QString noServerConnectionText();
