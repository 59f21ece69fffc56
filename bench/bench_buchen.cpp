// Posting of bookings through the writer the booking screen uses: 100,000
// bookings of the club in Vereinsdaten.h in one transaction, each into a
// fresh copy of the club's database; beside it the anchor, plain SQLite
// (C API, one prepared insert, foreign keys on, default page cache)
// inserting the very rows that posting wrote, in one transaction, into the
// same fresh copy. And one save on an account that holds 20,000 bookings,
// with the running-balance check the booking screen runs after it.

#include "SqliteAnker.h"
#include "Vereinsdaten.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBuchungen = 100000;

// The club without bookings, written once; every round posts into a copy.
struct Vorlage {
    QTemporaryDir dir;
    QString leer = dir.filePath(QStringLiteral("leer.db"));
    QString runde = dir.filePath(QStringLiteral("runde.db"));
    sqlite_anker::Zeilen gebucht;

    Vorlage()
    {
        {
            TForm_DataCon dc;
            vereinsdaten::stammdatenAnlegen(dc, leer);
        }
        Form_DataCon = nullptr;
        const QString gebuchtDatei = dir.filePath(QStringLiteral("gebucht.db"));
        sqlite_anker::kopieren(leer, gebuchtDatei);
        {
            TForm_DataCon dc;
            Form_DataCon = &dc;
            dc.FDConnection.open(gebuchtDatei, Database::OpenMode::ExistingFile);
            dc.VariablenSetzen(vereinsdaten::kPeriode, false);
            Transaction t(dc.FDConnection);
            vereinsdaten::buchungenPosten(dc.FDConnection, kBuchungen);
            t.commit();
        }
        Form_DataCon = nullptr;
        gebucht = sqlite_anker::lesen(gebuchtDatei, "buchungen");
    }
};

Vorlage& vorlage()
{
    static Vorlage v;
    return v;
}

void BM_Buchen100000(benchmark::State& state)
{
    Vorlage& v = vorlage();
    for (auto _ : state) {
        state.PauseTiming();
        sqlite_anker::kopieren(v.leer, v.runde);
        auto dc = std::make_unique<TForm_DataCon>();
        Form_DataCon = dc.get();
        dc->FDConnection.open(v.runde, Database::OpenMode::ExistingFile);
        dc->VariablenSetzen(vereinsdaten::kPeriode, false);
        AktNutzer = QStringLiteral("bench");
        std::vector<vereinsdaten::Speichern> liste = vereinsdaten::eingaben(kBuchungen);
        state.ResumeTiming();
        {
            Transaction t(dc->FDConnection);
            vereinsdaten::posten(dc->FDConnection, liste);
            t.commit();
        }
        state.PauseTiming();
        state.counters["Zeilen"] =
            static_cast<double>(dc->FDConnection.scalar(QStringLiteral("select count(*) from buchungen")).toLongLong());
        dc.reset();
        Form_DataCon = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBuchungen);
}
BENCHMARK(BM_Buchen100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SQLiteEinfuegen100000(benchmark::State& state)
{
    Vorlage& v = vorlage();
    for (auto _ : state) {
        state.PauseTiming();
        sqlite_anker::kopieren(v.leer, v.runde);
        sqlite3* db = sqlite_anker::oeffnen(v.runde);
        state.ResumeTiming();
        sqlite_anker::einfuegen(db, v.gebucht);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["Zeilen"] = static_cast<double>(v.gebucht.zeilen.size());
    state.SetItemsProcessed(state.iterations() * kBuchungen);
}
BENCHMARK(BM_SQLiteEinfuegen100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One save on an account with 20,000 bookings, then the running-balance
// check of the booking screen.
void BM_SpeichernBei20000(benchmark::State& state)
{
    Vorlage& v = vorlage();
    sqlite_anker::kopieren(v.leer, v.runde);
    auto dc = std::make_unique<TForm_DataCon>();
    Form_DataCon = dc.get();
    Database& db = dc->FDConnection;
    db.open(v.runde, Database::OpenMode::ExistingFile);
    dc->VariablenSetzen(vereinsdaten::kPeriode, false);
    AktNutzer = QStringLiteral("bench");
    AktFinanzkontoID = dc->GetKtoPlanID(110);
    {
        Transaction t(db);
        PreparedStatement einfuegen(
            db, QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                               "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, "
                               "erstell_user, geloescht, art) values (?, ?, ?, ?, ?, ?, ?, ?, 1, "
                               "'2024-01-01 10:00:00', 'bench', 2, 'Sachkontenbuchung')"));
        for (int i = 1; i <= 20000; ++i) {
            const QVariant werte[] = {vereinsdaten::kPeriode, i, dc->GetBuchungenID(i), i,
                                      QDate(2024, 1, 1).addDays(i % 300).toString(Qt::ISODate),
                                      (i % 2 ? 1 : -1) * (i % 1000) / 100.0, AktFinanzkontoID, dc->GetKtoPlanID(605)};
            for (int p = 0; p < 8; ++p)
                einfuegen.bind(p + 1, werte[p]);
            einfuegen.exec();
        }
        t.commit();
    }
    dc->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);
    for (auto _ : state) {
        Transaction t(db);
        vereinsdaten::Eingabe b = vereinsdaten::buchung(7, 100, 2024);
        b.e.datum = QDate(2024, 12, 31);  // the last line of the account
        Money rest;
        qint64 referenz = 0;
        BookingWriter(db).BuchungSpeichern(b.e, 1, rest, referenz);
        dc->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, true);
        t.commit();
    }
    state.counters["Zeilen"] = static_cast<double>(
        db.scalar(QStringLiteral("select count(*) from buchungen where finkto_ktoplan_id = ?"), {AktFinanzkontoID})
            .toLongLong());
    dc.reset();
    Form_DataCon = nullptr;
}
BENCHMARK(BM_SpeichernBei20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
