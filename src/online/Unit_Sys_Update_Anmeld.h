#pragma once

// The online-mode form: the login-password cipher (the server's users, and
// the local copy of them, carry their passwords as AES hex text under a key
// built from the club number at run time; local users of a club kept locally
// have salted hashes instead, and their passwords of this older form are
// only read) and the club's exchange with the online-mode server.
// Until this installation has a server, every server call answers as a
// server that cannot be reached.

#include "platform/crypto/Components.h"

#include <QList>
#include <QString>

class TForm_Sys_Update_Anmeld {
public:
    TForm_Sys_Update_Anmeld() = default;
    TForm_Sys_Update_Anmeld(const TForm_Sys_Update_Anmeld&) = delete;
    TForm_Sys_Update_Anmeld& operator=(const TForm_Sys_Update_Anmeld&) = delete;

    // ---- login-password cipher (Unit_Sys_Update_Anmeld.cpp)
    // 32-character key of the club; AppError when the club number is not a
    // whole number.
    QString Anmeldpaschl(const QString& vereinsnummer) const;
    // The password as AES hex text (different on every call).
    QString Anmeldpaverschl(const QString& passwort, const QString& vereinsnummer);
    // The password back; the empty text for the empty text (a user without
    // password). AppError when the text does not decipher under the club's key.
    QString Anmeldpaentschl(const QString& text, const QString& vereinsnummer);

    // ---- exchange with the server (Unit_Sys_Update_Anmeld_Server.cpp)
    // "keine Verbindung offline", "keine Verbindung online", "Ok offline",
    // "Ok online", "Offline nach Online Serverdaten vorhanden", ... "Fehler".
    QString online_offline_pruefen(int I_Passwort_Vereinladen);
    bool NutzerVomServerLaden(const QString& vereinsnummer);
    QString ServerBlockierungSetzen(const QString& vereinsnummer, const QString& periodenId);
    QString ServerBlockierungPruefen(const QString& vereinsnummer);
    QString ServerBlockierungFreigeben(const QString& vereinsnummer);
    bool ServerBlockierungZuruecksetzen(const QString& vereinsnummer);
    bool AlleDatenAktuelleStaendeVomServerHolen(const QString& vereinsnummer);
    bool upload_daten_wenn_lokal_vorhanden(const QString& vereinsnummer);
    bool Umstellung_Off_nach_On_mit_Datenuebergabe(const QString& vereinsnummer, const QString& datenschluessel,
                                                   const QString& adminPasswort);
    bool PruefObPeriodenueberschreitugOnline(const QString& vereinsnummer, const QString& beginn,
                                             const QString& ende);
    bool ServerStatusWartenSetzen(const QString& vereinsnummer);
    bool ServerStatusWartenFreigeben(const QString& vereinsnummer);
    bool StatusWartenAufServerZuruecksetzen(const QString& vereinsnummer);
    bool SchluesselAufServerSchreiben(const QString& datenschluessel, const QString& vereinsnummer);
    bool BuchungsdatenAufServerSchreiben(const QString& periodenId);
    bool AdministratordatenAufServerSchreiben(const QString& vereinsnummer, const QString& adminPasswort);
    bool SpenderAufServerSchreiben(const QString& vereinsnummer);
    void VersionstandVonServerHolenUndLokalEintragen(const QString& periodenId);
    bool PeriodeAufServerLoeschen(const QString& periodenId);
    bool OnlineSIcherungSpeichern();
    // A new random club data key of 20 letters and digits.
    QString MasterCreate() const;

    // ---- server half of the login check (Unit_Sys_Update_Anmeld_Server.cpp)
    // Both reads answer "Ok", "keine Verbindung" (the server cannot be
    // reached) or "Fehler" (the server refused the read, e.g. under a wrong
    // club key).
    struct OnlineNutzerZeile {
        QString nutzer;
        QString passwort;              // as Anmeldpaverschl made it
        int lesen_schreiben_admin = 0; // 1 read, 2 write, 3 manage users
    };
    // The club's record of online_vereine_xq, read with the club's key (or
    // with the key check value in AktPasswort while that is set).
    QString OnlineVereinLesen(const QString& vereinsnummer);
    // The rows of online_nutzer_xq of the club whose name equals the given
    // one; the name travels as a value, never inside the statement's text.
    QString OnlineNutzerLesen(const QString& vereinsnummer, const QString& nutzer,
                              QList<OnlineNutzerZeile>& zeilen);

    AesStringCipher AESEncryption_Master;
    Sha3Hash SHAHash{Sha3Hash::Output::Hex};
};

extern TForm_Sys_Update_Anmeld* Form_Sys_Update_Anmeld;
