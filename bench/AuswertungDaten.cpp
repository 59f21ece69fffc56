/*
 * Fills a database with a period, its accounts and generated bookings, and writes the same
 * bookings as a plain-text journal. Both outputs take each booking from one function that depends
 * on the index alone, so equal counts give equal dates, amounts and counter accounts. Rows refer
 * to one another by ids computed from the period and a number, so the accounts the bookings use
 * are inserted before them.
 */
#include "AuswertungDaten.h"

#include "data/Schema.h"
#include "platform/sql/Database.h"

#include <QFile>
#include <QVariant>

namespace auswertung_daten {

// The factor leaves four digits for the number: 1000 gives 24010000047111000. A number of 10000 or
// more would run into the ids of the next period value.
qint64 konto(int nummer)
{
    return kPeriode * 10000 + nummer;
}

Buchung buchung(int i)
{
    // Odd i is income, even i an expense: 1 gives 0.02, 2 gives -0.03. The added 1 keeps the
    // amount from being zero when i is a multiple of 1000.
    const double betrag = (i % 2 ? 1 : -1) * (i % 1000 + 1) / 100.0;
    // 2024 has 366 days, so the remainder keeps the date inside the period: 1 falls on 2 January,
    // 366 on 1 January.
    return {QDate(2024, 1, 1).addDays(i % 366), betrag, betrag >= 0 ? 4000 : 6000};
}

void anlegen(Database& db, int buchungen)
{
    Schema::create(db);
    db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj, "
                           "anzahl_ver_bereiche, vereinsart_id) values (?, 4711, 202401, '2024-01-01', "
                           "'2024-12-31', 4, 10)"),
            {kPeriode});
    // two income-statement lines: turnover and goods
    db.exec(QStringLiteral(
        "insert into euerschluessel (id, kurznr, langnr, internenr, bezeichnung, einn_ausg_beides, summe1, summe2, "
        "summe3, summe4, summe5, summe6) values "
        "(2011210, 112, 20112, 6000401, 'Umsatz', 1, 'Steuerpflichtiger Gewinn/Verlust nach 4Abs4', "
        "'Korrigierter Gewinn / Verlust', 'Summe Betriebseinnahmen', 'frei', 'frei', 'frei'), "
        "(2510010, 100, 25100, 6001601, 'Waren', 2, 'Steuerpflichtiger Gewinn/Verlust nach 4Abs4', "
        "'Korrigierter Gewinn / Verlust', 'Summe Betriebsausgaben', 'Summe Seite 2', 'Summe Seite 1', 'frei')"));
    // Accounts 4000 and 6000 carry the ids of the two lines inserted above, the same one for
    // income and expense, so those lines have to exist first.
    const struct {
        int nummer;
        const char* sonder;
        QVariant ein, aus;
    } konten[] = {{1000, nullptr, {}, {}},
                  {4000, nullptr, 2011210, 2011210},
                  {6000, nullptr, 2510010, 2510010},
                  {990, "ANLAGENKONTO", {}, {}},
                  {991, "ANLAGENZUGANG", {}, {}}};
    for (const auto& k : konten)
        db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                               "gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, einn_euerschluessel_id, "
                               "ausg_euerschluessel_id, erstell_zeit, erstell_user) values (?, ?, ?, 'Konto', 2, 2, "
                               "1, 1, ?, ?, ?, '2024-01-01 00:00:00', 'bench')"),
                {kPeriode, k.nummer, konto(k.nummer), k.sonder ? QVariant(QString::fromLatin1(k.sonder)) : QVariant(),
                 k.ein, k.aus});
    // One transaction and one prepared statement serve the whole run, so the SQL is not prepared
    // anew for each booking.
    Transaction t(db);
    PreparedStatement einfuegen(
        db, QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                           "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, "
                           "erstell_user, geloescht, haupt_sort_kennz, art, prozent_i, prozent_v, prozent_z, "
                           "prozent_w, mwst_beruecks_w) values (?, ?, ?, ?, ?, ?, ?, ?, 1, '2024-01-01 10:00:00', "
                           "'bench', 2, 10, 'Sachkontenbuchung', 0, 0, 0, 100, 1)"));
    for (int i = 1; i <= buchungen; ++i) {
        const Buchung b = buchung(i);
        // The order must match the placeholders of the insert. The id leaves six digits for the
        // running number, so it stays within the period's range below a million bookings.
        const QVariant werte[] = {kPeriode, i, kPeriode * 1000000 + i, i, b.datum.toString(Qt::ISODate),
                                  b.betrag, konto(1000), konto(b.gegenkonto)};
        for (int p = 0; p < 8; ++p)
            einfuegen.bind(p + 1, werte[p]);
        einfuegen.exec();
    }
    t.commit();
    // The input-tax accounts of asset purchases, which every rebuild looks up.
    for (const auto& [nummer, sonder] : {std::pair{993, "ANL_VST_GEGEN"}, std::pair{779, "ANL_VST"}})
        db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                               "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, erstell_zeit, "
                               "erstell_user) values (?, ?, ?, 'Konto', 2, 2, 1, 2, ?, '2024-01-01 00:00:00', "
                               "'bench')"),
                {kPeriode, nummer, konto(nummer), QString::fromLatin1(sonder)});
}

void alsLedgerJournal(const QString& datei, int buchungen)
{
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray text;
    for (int i = 1; i <= buchungen; ++i) {
        const Buchung b = buchung(i);
        // The second posting has no amount; a ledger reader infers it as the balancing one.
        text += b.datum.toString(QStringLiteral("yyyy/MM/dd")).toLatin1() + " Beleg " + QByteArray::number(i)
                + "\n    Bank:1000  " + QByteArray::number(b.betrag, 'f', 2) + " EUR\n    "
                + (b.gegenkonto == 4000 ? "Ertrag:4000" : "Aufwand:6000") + "\n\n";
        // Text is written out whenever it passes 1 MiB, which bounds the memory for large counts;
        // the write after the loop takes the remainder.
        if (text.size() > (1 << 20)) {
            f.write(text);
            text.clear();
        }
    }
    f.write(text);
}

} // namespace auswertung_daten
