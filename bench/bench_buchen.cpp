// Posting of bookings through the writer the booking screen uses: 50,000
// bookings in one transaction (transfers, split parts and cost centres
// over five financial accounts) against a raw prepared insert of the very
// rows they wrote; and one save on an account that holds 20,000 bookings,
// with the running-balance check the booking screen runs after it.

#include "bookkeeping/BookingWriter.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
constexpr int kBuchungen = 50000;

qint64 kontoId(int nummer)
{
    return kPeriode * 10000 + nummer;
}

struct BuchungsUmgebung {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();

    BuchungsUmgebung()
    {
        Form_DataCon = dc.get();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("buchen.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj) "
                               "values (?, 4711, 202401, '2024-01-01', '2024-12-31')"),
                {kPeriode});
        db.exec(QStringLiteral("insert into kontenklassen (id, vereinsart_id, von_kto, bis_kto, finanzkto, euer_ja_nein, "
                               "gueltig_ab, gueltig_bis) values (1, 10, 100, 199, 1, 2, '2018-01-01', '2199-12-31'), "
                               "(2, 10, 200, 899, 2, 2, '2018-01-01', '2199-12-31')"));
        for (int nummer : {100, 101, 102, 103, 104, 205, 300, 550, 600, 650, 700, 800})
            db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                                   "gesperrt, aenderbar, manuel_bebuchbar, prozent_i, erstell_zeit, erstell_user) "
                                   "values (?, ?, ?, 'Konto', 2, 2, 1, 1, 100, '2024-01-01 00:00:00', 'bench')"),
                    {kPeriode, nummer, kontoId(nummer)});
        db.exec(QStringLiteral("insert into mwstschluessel (id, vereinsart_id, schluessel, gueltig_ab, gueltig_bis) "
                               "values (1010053, 10, 53, '2018-01-01', '2199-12-31'), "
                               "(1010058, 10, 58, '2018-01-01', '2199-12-31')"));
        for (int kst : {10, 20, 30})
            db.exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer) values (?, ?, ?)"),
                    {kPeriode, kPeriode * 1000 + kst, kst});
        AktVereinsstammID = kPeriode;
        Vereinsart = 10;
        AnzahlVerBereiche = 4;
        UStAktiv = true;
        BeginnWJ = QDate(2024, 1, 1);
        EndeWJ = QDate(2024, 12, 31);
        AktNutzer = QStringLiteral("bench");
        SortFinkto = 1;
    }
    ~BuchungsUmgebung()
    {
        dc.reset();
        Form_DataCon = nullptr;
    }
};

// The i-th booking of the mix: every tenth a transfer, every fifth a split
// part, every third with two cost centres.
BookingInput buchung(int i)
{
    BookingInput e;
    e.beleg = QString::number(1000 + i);
    e.datum = QDate(2024, 1, 1).addDays(i % 366);
    e.betrag = Money::fromRaw((i % 2 ? 1 : -1) * (10000 + (i % 997) * 137));
    const int gegen[] = {205, 300, 550, 600, 650, 700, 800};
    e.gegenkonto = i % 10 == 0 ? 100 + (i + 1) % 5 : gegen[i % 7];
    e.bemerkung = QStringLiteral("Buchung Nr. %1").arg(i);
    e.anteilI = Money::fromUnits(60);
    e.anteilW = Money::fromUnits(40);
    e.ustI = true;
    e.bereichsblockAktiv = true;
    e.ustSchluessel = i % 2 ? QStringLiteral("53") : QStringLiteral("58");
    e.ustSatz = Money::fromUnits(19);
    e.ustBetrag = e.betrag.dividedBy(119, Rounding::HalfAwayFromZero).times(19).rounded(2, Rounding::HalfAwayFromZero);
    if (i % 3 == 0) {
        e.kst.KstNr1 = 10;
        e.kst.KstProz1 = Money::fromUnits(70);
        e.kst.KstNr2 = 20 + 10 * (i % 2);
        e.kst.KstProz2 = Money::fromUnits(30);
    }
    return e;
}

void allePosten(Database& db)
{
    BookingWriter w(db);
    Money rest;
    qint64 referenz = 0;
    for (int i = 0; i < kBuchungen; ++i) {
        AktFinanzkontoID = kontoId(100 + i % 5);
        if (i % 5 == 0) {
            rest = Money::fromUnits(1000000);
            referenz = i + 2;
        }
        BookingInput e = buchung(i);
        w.BuchungSpeichern(e, 1, rest, referenz);
        if (i % 5 == 4) {
            rest = Money();
            referenz = 0;
        }
    }
}

void BM_Buchen50000(benchmark::State& state)
{
    BuchungsUmgebung u;
    Database& db = u.dc->FDConnection;
    for (auto _ : state) {
        Transaction t(db);  // rolled back: every round starts from the same rows
        allePosten(db);
        state.PauseTiming();
        state.counters["Zeilen"] = static_cast<double>(db.scalar(QStringLiteral("select count(*) from buchungen")).toLongLong());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBuchungen);
}
BENCHMARK(BM_Buchen50000)->Unit(benchmark::kMillisecond);

// The same rows, read back from one posting run and written again with one
// prepared insert of all their columns.
void BM_RohesEinfuegen50000(benchmark::State& state)
{
    BuchungsUmgebung u;
    Database& db = u.dc->FDConnection;
    std::vector<QVariantList> zeilen;
    QStringList spalten;
    {
        Transaction t(db);
        allePosten(db);
        Dataset q(db);
        q.setSql(QStringLiteral("select * from buchungen order by rowid"));
        q.setUnidirectional(true);
        q.open();
        spalten = q.fieldNames();
        for (; !q.eof(); q.next()) {
            QVariantList z;
            for (int i = 0; i < q.fieldCount(); ++i)
                z << q.field(i).value();
            zeilen.push_back(z);
        }
    }
    QStringList marken;
    for (int i = 0; i < spalten.size(); ++i)
        marken << QStringLiteral("?");
    const QString sql =
        QStringLiteral("insert into buchungen (%1) values (%2)").arg(spalten.join(u','), marken.join(u','));
    for (auto _ : state) {
        Transaction t(db);
        for (const QVariantList& z : zeilen)
            db.exec(sql, z);
    }
    state.SetItemsProcessed(state.iterations() * kBuchungen);
    state.counters["Zeilen"] = static_cast<double>(zeilen.size());
}
BENCHMARK(BM_RohesEinfuegen50000)->Unit(benchmark::kMillisecond);

// One save on an account with 20,000 bookings, then the running-balance
// check of the booking screen.
void BM_SpeichernBei20000(benchmark::State& state)
{
    BuchungsUmgebung u;
    Database& db = u.dc->FDConnection;
    {
        Transaction t(db);
        const QString sql = QStringLiteral(
            "insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, betrag_eingabe, "
            "finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, erstell_user, geloescht, art) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, 1, '2024-01-01 10:00:00', 'bench', 2, 'Sachkontenbuchung')");
        for (int i = 1; i <= 20000; ++i)
            db.exec(sql, {kPeriode, i, kPeriode * 1000000 + i, i,
                          QDate(2024, 1, 1).addDays(i % 300).toString(Qt::ISODate), (i % 2 ? 1 : -1) * (i % 1000) / 100.0,
                          kontoId(100), kontoId(600)});
        t.commit();
    }
    AktFinanzkontoID = kontoId(100);
    u.dc->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);
    for (auto _ : state) {
        Transaction t(db);
        BookingInput e = buchung(1);
        e.datum = QDate(2024, 12, 31);  // the last line of the account
        Money rest;
        qint64 referenz = 0;
        BookingWriter(db).BuchungSpeichern(e, 1, rest, referenz);
        u.dc->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, true);
        t.commit();
    }
    state.counters["Zeilen"] = static_cast<double>(
        db.scalar(QStringLiteral("select count(*) from buchungen where finkto_ktoplan_id = ?"), {kontoId(100)})
            .toLongLong());
}
BENCHMARK(BM_SpeichernBei20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
