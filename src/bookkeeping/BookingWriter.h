#pragma once

// Posting of one entered booking, without widgets: the row written from the
// entry, the mirror row of a transfer between financial accounts, the split
// counted down and the bank line marked. The booking screen reads its fields
// into a BookingInput and hands it over; the change posting of a booking
// uses the same writer. Each lookup and write is a prepared statement that
// the connection keeps for reuse; the writer binds the row's values to its
// own prepared insert and reads the counter through its own query.
//
// A writer serves one posting run: the contra accounts with their classes,
// the VAT keys, key figures and cost centres it has read stay as read for
// its lifetime (for the period, chart and dates they were read for). The
// next counter is read for every booking.
//
// The writer works on the program's current period, financial account and
// running balance (AktVereinsstammID, AktFinanzkontoID, FinKontoSaldo), its
// chart mode, VAT switch and user. Lookups that find nothing raise an
// AppError with the data module's German text; the caller's transaction
// then leaves nothing half-written.

#include "costs/Unit_Kosten_Auswahl.h"
#include "platform/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class Database;
class PreparedStatement;

// One booking as the checked entry holds it.
struct BookingInput {
    QString beleg;          // document number as typed
    QDate datum;
    Money betrag;
    qint64 gegenkonto = 0;  // account number
    QString bemerkung;      // the writer puts the cleaned text back here

    // Area shares and the areas' VAT boxes (chart modes 2 and 4), the area
    // code (chart mode 5).
    Money anteilI, anteilV, anteilZ, anteilW;
    bool ustI = false, ustV = false, ustZ = false, ustW = false;
    int bereichCode = 0;
    bool direktSichtbar = false;      // direct key-figure block shown (key 880)
    bool bereichsblockAktiv = false;  // area block enabled

    QString ustSchluessel;            // empty: none
    std::optional<Money> ustSatz;
    std::optional<Money> ustBetrag;

    // A key figure of the direct block and its value.
    struct Kennzahl {
        std::optional<qint64> kennzahl;
        std::optional<Money> wert;
    };
    Kennzahl bemessung, umsatzsteuer, vorsteuer;

    TKstVerteilung kst;
    qint64 bankzeile = 0;  // bankdaten id of the line booked in bank-assisted entry
};

class BookingWriter {
public:
    explicit BookingWriter(Database& db);
    ~BookingWriter();
    BookingWriter(const BookingWriter&) = delete;
    BookingWriter& operator=(const BookingWriter&) = delete;

    // Writes the row, the mirror row of a transfer, and counts the split
    // down (rounded to cents; at 0 the split reference becomes 0): inside
    // the caller's transaction, or in a transaction of its own. On failure
    // FinKontoSaldo and the split are as before. Returns the id of the row
    // entered.
    qint64 BuchungSpeichern(BookingInput& e, int erfassungsart, Money& splittRestbetrag, qint64& splittReferenz);
    // Appends one row from the entry and advances FinKontoSaldo; entry kind
    // 2 also marks the bank line. Returns the new id.
    qint64 BuchungssatzSchreiben(BookingInput& e, int erfassungsart, const Money& splittRestbetrag,
                                 qint64 splittReferenz);
    // Turns the second row into the mirror of the first.
    void FinanzkontenumbuchungVerknuepfen(qint64 id1, qint64 id2);

    // What the class of the account number says, valid on the period's
    // first day; no value without a class.
    struct Kontoklasse {
        int finanzkto = 0;
        int euerJaNein = 0;
    };
    std::optional<Kontoklasse> klasseVon(qint64 kontonummer);

private:
    struct Konto {
        qint64 id = 0;
        QString sonderfunktion;
        Money prozentI;
        std::optional<Kontoklasse> klasse;
    };
    Konto kontoVon(qint64 kontonummer);
    // With `spiegelVon` the row is the mirror row of that transfer row:
    // linked to it, amount and accounts the other way round, no split.
    qint64 zeileSchreiben(BookingInput& e, int erfassungsart, const Money& splittRestbetrag, qint64 splittReferenz,
                          const Konto& konto, qint64 zaehler, const QString& jetzt, std::optional<qint64> spiegelVon);
    void ersteZeileVerknuepfen(qint64 id1, qint64 id2);
    qint64 naechsterZaehler();
    qint64 idVon(const QString& sql, const QVariantList& params, const QString& fehlt);
    // Ids read once per writer, by a number and a date.
    using Merkschluessel = std::pair<qint64, qint64>;

    Database& db;
    std::unique_ptr<PreparedStatement> m_einfuegen, m_zaehler;
    // What was read, for the period, chart and first day it was read for.
    struct Kontext {
        qint64 periode = 0;
        int vereinsart = 0;
        QDate beginn;
        bool operator==(const Kontext&) const = default;
    };
    std::optional<Kontext> m_kontext;
    QHash<qint64, Konto> m_konten;
    QHash<Merkschluessel, qint64> m_schluessel, m_kennzahlen, m_kostenstellen;
};
