// The two login checks: against the club's local users and against the
// server's user table.

#include "shell/Unit_Sys_Nutzer.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Anmeldpasswort.h"
#include "online/MyRestServer.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/ui/MessageService.h"
#include "services/BusyWait.h"
#include "shell/Unit_Sys_Nutzer_Server.h"

#include <optional>

namespace sys_nutzer_pruefung_detail {

const char* const ZuVieleFehlversuche =
    "Das Programm wird beendet, da das Passwort mehrmals falsch eingegeben wurde.";
const char* const KeinNutzername = "Bitte geben Sie einen gültigen Nutzernamen ein.";
const char* const FalscheAnmeldung = "Der Nutzername oder das Passwort ist nicht korrekt.";
const char* const ErstAnmelden =
    "Bitte melden Sie sich zuerst mit Name und Passwort eines Nutzers dieses Mandanten an.";

// After the fifth failed check of a run every further check ends the program.
bool zuVieleFehlversuche(QString& meldung)
{
    if (FehlversuchePasswort < 5)
        return false;
    meldung = QString::fromUtf8(ZuVieleFehlversuche);
    endRunAtLoginLimit();
    return true;
}

// A wrong name or password costs a pause before its message, so that
// trying passwords one after another takes its time.
void fehlversuch(QString& meldung)
{
    waitWithBusyIndication(2000);
    meldung = QString::fromUtf8(FalscheAnmeldung);
    ++FehlversuchePasswort;
}

struct LokalerNutzer {
    QString nutzer;     // as stored
    QString passwort;
};

// The club's local user whom a name without blanks at either end names.
// Names are kept so; a user saved with a blank around his name before they
// were is found as well, after a user kept under exactly that name.
std::optional<LokalerNutzer> lokalerNutzer(const QString& vereinsnummer, const QString& name)
{
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select nutzer, passwort from nutzer where vereinsnummer = ? "
                                            "order by nutzer = ? desc, zaehler"),
                             {clubNumberValue(vereinsnummer), name});
    std::optional<LokalerNutzer> gefunden;
    for (; !q.eof() && !gefunden; q.next())
        if (const QString nutzer = q.fieldByName(QStringLiteral("nutzer")).toString(); trimmedUserName(nutzer) == name)
            gefunden = LokalerNutzer{nutzer, q.fieldByName(QStringLiteral("passwort")).toString()};
    q.close();
    return gefunden;
}

// After a login with a password of the old enciphered form, the row keeps a
// hash from then on. For a club kept on the server the local row is a copy
// of the server's, whose own row the server check rewrites.
void alsHashSpeichern(const QString& vereinsnummer, const QString& name, const QString& gespeichert,
                      const QString& hash)
{
    try {
        Form_DataCon->FDConnection.exec(
            QStringLiteral("update nutzer set passwort = ? where vereinsnummer = ? and nutzer = ? and passwort = ?"),
            {hash, clubNumberValue(vereinsnummer), name, gespeichert});
    } catch (const AppError&) {
        // The login has passed; the next one tries again.
    }
}

// The server's row and the local copy of it; where a write fails the old
// form stays, and the next login replaces it.
void ueberallAlsHashSpeichern(const QString& vereinsnummer, const LoginServer::NutzerZeile& zeile,
                              const QString& passwort)
{
    const QString hash = AnmeldpasswortSpeicherform(passwort);
    const bool abgewiesen = LetzteServerAbweisung().status != 0;
    if (loginServer().OnlineNutzerPasswortErsetzen)
        loginServer().OnlineNutzerPasswortErsetzen(vereinsnummer, zeile.nutzer, zeile.passwort, hash);
    // A refusal of this write is no failure of the login.
    if (!abgewiesen)
        ServerAbweisungNehmen();
    alsHashSpeichern(vereinsnummer, zeile.nutzer, zeile.passwort, hash);
}

// The key check value of a club that is being taken over stands in for the
// club's key only while the check runs.
struct PruefwertSetzen {
    explicit PruefwertSetzen(const QString& pruefwert)
    {
        AktPasswort.clear();
        if (!pruefwert.isEmpty())
            AktPasswort = pruefwert;
    }
    ~PruefwertSetzen() { AktPasswort.clear(); }
    PruefwertSetzen(const PruefwertSetzen&) = delete;
    PruefwertSetzen& operator=(const PruefwertSetzen&) = delete;
};

// A local check that failed without a message of its own.
QString lokalerPruefungsfehler()
{
    return QStringLiteral("Bei der Nutzerüberprüfung ist ein Fehler aufgetreten. Bitte führen Sie die Funktion "
                          "nochmals aus (Code 5298).");
}

} // namespace sys_nutzer_pruefung_detail

bool TFrame_Sys_Nutzer::PaPruef_lokal(const QString& S_Ueber_Vernum, const QString& S_Ueber_nu,
                                      const QString& S_Ueber_pa)
{
    return lokalePruefung(S_Ueber_Vernum, S_Ueber_nu, S_Ueber_pa, QString());
}

bool TFrame_Sys_Nutzer::checkLoginForUserAdministration(const QString& vereinsnummer, const QString& name,
                                                        const QString& passwort)
{
    namespace d = sys_nutzer_pruefung_detail;
    const QString hinweis = QString::fromUtf8(d::ErstAnmelden);
    // Without a name nothing was tried: say what is missing, count nothing.
    if (trimmedUserName(name).isEmpty() && FehlversuchePasswort < 5) {
        messages().showMessage(hinweis);
        return false;
    }
    return lokalePruefung(vereinsnummer, name, passwort, hinweis);
}

bool TFrame_Sys_Nutzer::lokalePruefung(const QString& vereinsnummer, const QString& eingabe, const QString& passwort,
                                       const QString& hinweis)
{
    namespace d = sys_nutzer_pruefung_detail;
    const QString name = trimmedUserName(eingabe);
    bool ergebnis = false;
    QString meldung;
    try {
        if (d::zuVieleFehlversuche(meldung)) {
        } else if (name.isEmpty()) {
            meldung = QString::fromUtf8(d::KeinNutzername);
        } else {
            const std::optional<d::LokalerNutzer> nutzer = d::lokalerNutzer(vereinsnummer, name);
            const Anmeldpasswort vergleich = nutzer ? AnmeldpasswortPruefen(nutzer->passwort, passwort, vereinsnummer)
                                                    : Anmeldpasswort::Falsch;
            if (vergleich == Anmeldpasswort::Falsch) {
                d::fehlversuch(meldung);
            } else {
                if (vergleich == Anmeldpasswort::PasstAlteForm)
                    d::alsHashSpeichern(vereinsnummer, nutzer->nutzer, nutzer->passwort,
                                        AnmeldpasswortSpeicherform(passwort));
                FehlversuchePasswort = 0;
                AktNutzer = name;
                ergebnis = true;
            }
        }
    } catch (const AppError&) {
        // A stored password that does not decipher under the club's key, or
        // a failed read: reported below with the check's own code.
        ergebnis = false;
    }
    if (!ergebnis) {
        if (meldung.isEmpty())
            meldung = d::lokalerPruefungsfehler();
        if (!hinweis.isEmpty() && meldung != QString::fromUtf8(d::ZuVieleFehlversuche))
            meldung += QStringLiteral("\r\r") + hinweis;
        messages().showMessage(meldung);
    }
    return ergebnis;
}

bool TFrame_Sys_Nutzer::gespeichertesPasswortPruefen(const QString& vereinsnummer, const QString& gespeichert,
                                                     const QString& passwort, const QString& falschMeldung)
{
    namespace d = sys_nutzer_pruefung_detail;
    bool ergebnis = false;
    QString meldung;
    try {
        if (!d::zuVieleFehlversuche(meldung)) {
            if (AnmeldpasswortPruefen(gespeichert, passwort, vereinsnummer) == Anmeldpasswort::Falsch) {
                d::fehlversuch(meldung);
                meldung = falschMeldung;
            } else {
                FehlversuchePasswort = 0;
                ergebnis = true;
            }
        }
    } catch (const AppError&) {
        // An old-form password that does not decipher under the club's key.
        ergebnis = false;
    }
    if (!ergebnis) {
        if (meldung.isEmpty())
            meldung = d::lokalerPruefungsfehler();
        messages().showMessage(meldung);
    }
    return ergebnis;
}

bool TFrame_Sys_Nutzer::PaPruef_Server(const QString& S_Ueber_Vernum, const QString& S_Ueber_nu,
                                       const QString& S_Ueber_pa,
                                       const QString& S_SchluesselServerPruefwert_Wenn_Leer_aus_Datenbank)
{
    namespace d = sys_nutzer_pruefung_detail;
    const QString keineVerbindung = QStringLiteral("keine Verbindung");
    const QString name = trimmedUserName(S_Ueber_nu);
    NurLesen = 0;
    bool ergebnis = false;
    QString meldung;
    // A server that turns requests away for a while proves nothing about
    // key, name or password: its own words are the one message, not counted.
    ServerAbweisungenSammeln abweisungen;
    try {
        d::PruefwertSetzen pruefwert(S_SchluesselServerPruefwert_Wenn_Leer_aus_Datenbank);
        if (d::zuVieleFehlversuche(meldung)) {
        } else if (name.isEmpty()) {
            meldung = QString::fromUtf8(d::KeinNutzername);
        } else if (const QString verein = loginServer().OnlineVereinLesen(S_Ueber_Vernum);
                   ServerAbweisungGesammelt()) {
            meldung = ServerAbweisungNehmen().text;
        } else if (verein == keineVerbindung) {
            // No answer is no proof of a wrong key: not counted.
            meldung = noServerConnectionText();
        } else if (verein != QLatin1String("Ok")) {
            Form_DataCon->CallSubroutine(10000);
            meldung = QStringLiteral("Der eingegebene Datenschlüssel ist nicht korrekt. Bitte wiederholen Sie die "
                                     "Eingabe.");
            waitWithBusyIndication(2000);
            ++FehlversuchePasswort;
        } else {
            QList<LoginServer::NutzerZeile> zeilen;
            const QString gelesen = loginServer().OnlineNutzerLesen(S_Ueber_Vernum, name, zeilen);
            if (ServerAbweisungGesammelt()) {
                meldung = ServerAbweisungNehmen().text;
            } else if (gelesen == keineVerbindung) {
                meldung = noServerConnectionText();
            } else if (gelesen != QLatin1String("Ok")) {
                // reported below with the check's own code
            } else if (zeilen.isEmpty()) {
                d::fehlversuch(meldung);
            } else if (const Anmeldpasswort vergleich =
                           AnmeldpasswortPruefen(zeilen.first().passwort, S_Ueber_pa, S_Ueber_Vernum);
                       vergleich == Anmeldpasswort::Falsch) {
                d::fehlversuch(meldung);
            } else {
                if (vergleich == Anmeldpasswort::PasstAlteForm)
                    d::ueberallAlsHashSpeichern(S_Ueber_Vernum, zeilen.first(), S_Ueber_pa);
                NurLesen = zeilen.first().lesen_schreiben_admin;
                FehlversuchePasswort = 0;
                AktNutzer = name;
                ergebnis = true;
            }
        }
    } catch (const AppError&) {
        ergebnis = false;
    }
    AktPasswort.clear();
    if (!ergebnis) {
        if (meldung.isEmpty())
            meldung = QStringLiteral("Bei der Nutzerüberprüfung ist ein Fehler aufgetreten. Bitte führen Sie die "
                                     "Funktion nochmals aus (Code 1298).");
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        messages().showMessage(meldung);
    }
    return ergebnis;
}
