#pragma once

// The period the evaluation benchmarks read: a club period of 2024 in chart
// mode 4 with two income-statement lines (turnover, goods), a bank account
// and n bookings alternating between income on 4000 and expenses on 6000,
// as the booking screen writes them. The same bookings can be written as a
// plain-text ledger journal for another tool to read.

#include <QDate>
#include <QString>

class Database;

namespace auswertung_daten {

constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

// The id of an account number of the period.
qint64 konto(int nummer);

// The i-th booking (1-based): its date, amount on the bank account and
// counter account.
struct Buchung {
    QDate datum;
    double betrag;
    int gegenkonto;
};
Buchung buchung(int i);

// Schema, period, keys, accounts and bookings into an empty database; the
// statistics rows are left to the program's rebuild.
void anlegen(Database& db, int buchungen);

// The same bookings as a ledger journal (one transaction each, in euros).
void alsLedgerJournal(const QString& datei, int buchungen);

} // namespace auswertung_daten
