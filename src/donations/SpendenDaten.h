#pragma once

// What the donation screens check and write without widgets: the issuer
// data of a period, the checks of an entry in their order, and the writes of
// a donation. Donations are never changed in place: a change marks the old
// row deleted and writes a new one, both in one transaction.

#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Database;
class Dataset;

// The kinds of donation in the order of the kind list (index 0, 1, 2).
const QStringList& spendenArten();
constexpr int SachzuwendungIndex = 1;

// A donor's name and address as a donation keeps it.
struct SpenderAdresse {
    QString organisation;
    QString nachname;
    QString vorname;
    QString strasse;
    QString plz;
    QString ort;
};

// The issuer columns (sp_...) of a period's vereinsstamm row.
struct SpendenStammdaten {
    QString organisation;          // sp_aussteller_organisation
    QString name;                  // sp_aussteller_name
    QString strasse;               // sp_aussteller_strasse
    QString plz;                   // sp_aussteller_plz
    QString ort;                   // sp_aussteller_ort
    QString foerdergrund;          // sp_foerdergrund_text
    QString finanzamt;             // sp_finanzamt
    QString steuernummer;          // sp_steuernummer
    QString datumBeschein;         // sp_datum_beschein, "yyyy-mm-dd"
    QString veranlagungszeitraum;  // sp_veranlagungszeitraum
    QString bestaetigung;          // sp_bestaetigung_text

    // From the current row of a query on vereinsstamm.
    static SpendenStammdaten lesen(Dataset& zeile);
    // Everything a receipt needs is there; the assessment period only for
    // the exemption notice (statement 1), the chairperson never.
    bool vollstaendig(bool bescheid1) const;
};

// A donation as it is entered.
struct SpendenEingabe {
    int art = 0;                    // index into spendenArten()
    QString betrag;                 // as typed or normalised, decimal comma
    QString betragInWorten;
    QDate datum;
    bool aufwandsverzicht = false;  // a waiver of reimbursement of expenses
    bool bescheid1 = true;          // statement 1 (exemption notice), else 2
    QString bestaetigung;
    bool nichtMitgliedsbeitrag = true;
    QString sachBezeichnung;
    // Origin and valuation statements of goods: business assets, private
    // assets, no information on the origin, valuation documents available.
    std::array<bool, 4> sach = {false, false, false, false};
    bool spenderGewaehlt = false;
    SpenderAdresse spender;
    qint64 buchungenId = 0;         // the booking it comes from, 0 for none
};

// The amount as a user or the booking hand-over writes it: digits, an
// optional sign and a decimal comma; no thousands separators. None beyond
// what is stored exactly.
std::optional<Money> spendenBetragLesen(const QString& text);

// The entry field that a problem of an entry names (none: the donor).
enum class SpendenFeld { Keins, SachBezeichnung, SachAuswahl, Betrag, BetragInWorten, Datum };

// The first problem of an entry in the order the screen checks them (the
// two goods checks combined), or an empty text; `feld` receives the field
// to correct.
QString spendenEingabeFehler(const SpendenEingabe& e, const QDate& beginn, const QDate& ende,
                             SpendenFeld* feld = nullptr);

// Writes the donation as a new live row of the current period (counter and
// id from the period's rows, deleted ones included) with the issuer data
// copied; when it replaces a donation, that row is marked deleted in the
// same transaction. Returns the new id. Texts are written as given.
qint64 spendeSchreiben(Database& db, const SpendenEingabe& e, const SpendenStammdaten& s,
                       std::optional<qint64> ersetzt, const QDateTime& jetzt, const QString& nutzer);

// Marks a live donation deleted.
void spendeLoeschen(Database& db, qint64 id, const QDateTime& jetzt, const QString& nutzer);
