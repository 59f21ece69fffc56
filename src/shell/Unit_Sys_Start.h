#pragma once

// Start screen: the list of clubs, user name and application password, the
// login by the club's server status, and the ways to the user
// administration, club creation, help, remote support and the end.

#include "platform/ui/Controls.h"

#include <vector>

class TFrame_Sys_Start : public TFrame {
public:
    explicit TFrame_Sys_Start(QWidget* parent = nullptr);

    // Fills the club list and shows the button group that fits it; puts the
    // last user name typed into its field.
    void Gridbereiten();
    // At least one club exists; says how to create one otherwise.
    bool PruefObVereinAngelegt();
    // Hands a logged-in user over to the booking-year chooser of the club.
    void openYearChooser(const QString& vereinsnummer);

    // ---- handlers (Unit_Sys_Start.cpp, the login in Unit_Sys_Start_Anmelden.cpp)
    void CornerButton_Start_Verein_ladenClick(QObject* Sender);
    void Edit_Start_AnwednungspasswortKeyDown(QObject* Sender, int& Key);
    void Edit_Start_BenutzernameExit(QObject* Sender);
    void CornerButton_Start_PasswortClick(QObject* Sender);
    void Text_Passwort_aendernClick(QObject* Sender);
    void CornerButton_Start_Neuen_VereinClick(QObject* Sender);
    void CornerButton_Start_HilfeClick(QObject* Sender);
    void CB_FernwartungClick(QObject* Sender);
    void CB_BeendenClick(QObject* Sender);
    void Rectangle_HilfeClick(QObject* Sender);
    void Text_startDblClick(QObject* Sender);

    TRectangle* Rectangle_Background;
    TText* Text_Liste_Vereine;
    TStringGrid* StringGrid_Vereine;
    TText* Text_StartMac;
    TEdit* Edit_Start_Benutzername;
    TEdit* Edit_Start_Anwednungspasswort;
    TSpeedButton* PasswordEditButton_Start;
    TText* Text_Passwort_aendern;
    TLayout* Layout_Bt_Verein_angelegt;
    TCornerButton* CornerButton_Start_Verein_laden;
    TCornerButton* CornerButton_Start_Passwort;
    TCornerButton* CornerButton_Start_Neuen_Verein;
    TCornerButton* CornerButton_Start_Hilfe;
    TCornerButton* CB_Fernwartung;
    TCornerButton* CB_Beenden;
    TLayout* Layout_Bt_Verein_nicht_angelegt;
    TCornerButton* CB_NochKeinVerein_NeuenVerein;
    TCornerButton* CB_NochKeinVerein_Hilfe;
    TCornerButton* CB_NochKeinVerein_Beenden;
    TRectangle* Rectangle_Hilfe;
    TText* TextAchtung;
    // Shown instead of the hints on users and loading while no club is registered.
    TText* Text_Hinweis_Neuer_Computer;
    TText* Text_start;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The club of the marked row (number and name); empty when none. Once
    // the first login attempt has fixed the club (and hidden the list), the
    // fixed one, whatever refilling the hidden list selects.
    QString selectedClubNumber() const;
    QString selectedClubName() const;

    void StartNameSpeichern();
    void Keine_Verbindung_Offline(const QString& vereinsnummer);
    void Keine_Verbindung_Online(const QString& vereinsnummer);
    void Online_Anmelden(const QString& vereinsnummer);
    void Schreibrechte_Belegt(const QString& vereinsnummer, const QString& antwort);
    void Serverdaten_Laden(const QString& vereinsnummer);
    void Nachuebertragen_Und_Beenden(const QString& vereinsnummer);
    // The local check of a club taken to the server meanwhile, then the
    // switch-over sheet of club creation.
    void switchOverAfterLocalCheck(const QString& vereinsnummer, QWidget* panel);

    QString m_fixedClubNumber;
    QString m_fixedClubName;
    std::vector<TText*> m_hinweiseMitVerein;
};

extern TFrame_Sys_Start* Frame_Sys_Start;

// File in the data folder holding the user name typed at the last login.
QString startNameFile();
