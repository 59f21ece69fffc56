/*
 * Builds a repeatable set of accounts in memory, writes it to a database and supplies the query
 * that reads the balances back. makeKonten computes the accounts without any random part,
 * insertClub stores them with the club, the nine classes and the bookings, and kontensaldenSql
 * then finds each balance as the sum of the bookings. The tables must exist before insertClub
 * runs. The constant kPeriode ties the steps together: it is the club's id, the front part of the
 * other ids and the value to bind to the query.
 */
#pragma once

// A club with a chart of N accounts over nine account classes and one
// booking per account, and the query of the sample list "Kontensalden".

#include "platform/Money.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"

#include <QString>
#include <ostream>
#include <vector>


namespace report_test {

// Account and booking ids are formed by multiplying this value and adding a number, and they still
// fit into 64 bits.
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

struct Konto {
    qint64 id;
    int nummer;
    int klasse;
    QString bezeichnung;
    Money saldo;
};

inline std::vector<Konto> makeKonten(int n)
{
    std::vector<Konto> out;
    // The class grows with the square of i. For n = 100, i = 33 gives 9801 / 10000 = 0 and class
    // 1, i = 34 gives 1 and class 2; class 1 gets 34 accounts and class 9 five. As i stays below
    // n, class 9 is the highest.
    for (int i = 0; i < n; ++i) {
        // Classes of falling size; balances with cents, some negative.
        const int klasse = 1 + static_cast<int>((static_cast<qint64>(i) * i * 9) / (static_cast<qint64>(n) * n));
        // Runs from -150000 to 249999 cents: i = 0 gives -150000, i = 1 gives -142081.
        const qint64 cents = (static_cast<qint64>(i) * 7919) % 400000 - 150000;
        // Unique because the class never falls while i rises. Up to n = 10000 the number keeps
        // five digits, the room the id leaves for it.
        const int nummer = klasse * 10000 + i;
        out.push_back({kPeriode * 100000 + nummer, nummer, klasse,
                       QStringLiteral("Konto %1 für Ä-Zwecke").arg(nummer), Money::fromRaw(cents * 100)});
    }
    return out;
}

inline void insertClub(Database& db, const std::vector<Konto>& konten)
{
    // One transaction for everything: if an insert fails, no half-filled club remains.
    Transaction t(db);
    db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj) "
                           "values (?, 4711, 202401, ?, '2024-01-01', '2024-12-31')"),
            {kPeriode, QStringLiteral("TSV Musterstadt & Umgebung e.V.")});
    // The classes come before the accounts that name them.
    for (int k = 1; k <= 9; ++k)
        db.exec(QStringLiteral("insert into kontenklassen (id) values (?)"), {k});
    for (const Konto& k : konten)
        db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, kontenklassen_id, "
                               "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, tmp_klassen_bez1, erstell_zeit, "
                               "erstell_user) values (?, ?, ?, ?, ?, 2, 2, 1, 1, ?, '2024-01-01 10:00:00', 'test')"),
                {kPeriode, k.nummer, k.id, k.bezeichnung, k.klasse, QStringLiteral("Klasse %1").arg(k.klasse)});
    int i = 0;
    for (const Konto& k : konten) {
        ++i;
        // The amount is booked against the account itself, the side the query sums; the first
        // account serves as the other side throughout. It is read inside the loop, so an empty
        // list is no problem. The value 2 in geloescht is the one the query asks for.
        db.exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, betrag_eingabe, "
                               "finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, erstell_user, "
                               "geloescht, art) values (?, ?, ?, '2024-03-01', ?, ?, ?, 1, '2024-03-01 10:00:00', "
                               "'test', 2, 'Buchung')"),
                {kPeriode, i, kPeriode * 1000000 + i, k.saldo.toDouble(), konten.front().id, k.id});
    }
    t.commit();
}

inline QString kontensaldenSql()
{
    // The left join keeps accounts without a booking, with a null balance. Sorting by class first
    // keeps the accounts of a class together.
    return QStringLiteral(
        "select k.*, b.summe as saldo from ktoplan k left join (select gegenkto_ktoplan_id, sum(betrag_eingabe) as summe "
        "from buchungen where geloescht = 2 group by gegenkto_ktoplan_id) b on b.gegenkto_ktoplan_id = k.id "
        "where k.vereinsstamm_id = ? order by k.kontenklassen_id, k.ktonummer");
}

} // namespace report_test
