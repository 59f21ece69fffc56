// The VAT advance return of a year with 100,000 bookings: the VAT table,
// the key-figure memos and sums of the yearly form, and the prepared form.
// The statistics rows are written as the rebuild leaves them (19 % and 7 %
// income, expenses with input tax).

#include "RecordingServices.h"

#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Drucken_1.h"
#include "tax/Unit_Buch_USt.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBuchungen = 100000;
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

struct UstUmgebung {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TFrame_Sys_Drucken_1> druck;
    std::unique_ptr<TFrame_Buch_USt> ust;

    UstUmgebung()
    {
        Form_DataCon = dc.get();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("ust.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj, "
                               "anzahl_ver_bereiche, vereinsart_id) values (?, 4711, 202401, '2024-01-01', "
                               "'2024-12-31', 4, 10)"),
                {kPeriode});
        dc->VorlageUebernommen = true;
        ReferenzdatenAktualisieren();
        for (int konto : {1, 2})
            db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                                   "gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) values (?, ?, ?, "
                                   "'Konto', 2, 2, 1, 1, '2024-01-01 00:00:00', 'bench')"),
                    {kPeriode, konto * 1000, konto});
        Transaction t(db);
        PreparedStatement buchung(
            db, QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                               "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, "
                               "erstell_user, geloescht, art) values (?, ?, ?, ?, ?, ?, 1, 2, 1, "
                               "'2024-01-01 10:00:00', 'bench', 2, 'Sachkontenbuchung')"));
        PreparedStatement statistik(
            db, QStringLiteral("insert into buchungen_statistik (buchungen_id, gegenkto_ktonummer, "
                               "gegenkto_ktobezeichnung, ust_bem_kz_num, ust_steu_kz_num, vst_steu_kz_num, "
                               "buch_betr_ges, buch_betr_w, ust_bemess_wert_ber_gesamt, ust_steuer_wert_ber_gesamt, "
                               "vst_steuer_wert_ber_gesamt, ust_auto_prozent) values (?, ?, 'Konto', ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?)"));
        for (int i = 1; i <= kBuchungen; ++i) {
            const qint64 id = kPeriode * 1000000 + i;
            const double netto = (i % 1000 + 1) / 10.0;
            const int art = i % 4; // 0, 1: 19 %; 2: 7 %; 3: expense with input tax
            const double satz = art == 2 ? 0.07 : 0.19;
            const double brutto = (art == 3 ? -1 : 1) * netto * (1 + satz);
            const QVariant werte[] = {kPeriode, i, id, i,
                                      QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy-MM-dd")),
                                      brutto};
            for (int p = 0; p < 6; ++p)
                buchung.bind(p + 1, werte[p]);
            buchung.exec();
            const QVariant kein;
            const int kz = art == 2 ? 86 : 81;
            const QVariant zeile[] = {id,
                                      art == 3 ? 6000 : 4000 + art,
                                      art == 3 ? kein : QVariant(kz),
                                      art == 3 ? kein : QVariant(kz),
                                      art == 3 ? QVariant(66) : kein,
                                      brutto,
                                      brutto,
                                      art == 3 ? kein : QVariant(netto),
                                      art == 3 ? kein : QVariant(netto * satz),
                                      art == 3 ? QVariant(-netto * satz) : kein,
                                      art == 3 ? kein : QVariant(satz * 100)};
            for (int p = 0; p < 11; ++p)
                statistik.bind(p + 1, zeile[p]);
            statistik.exec();
        }
        t.commit();
        AktVereinsstammID = kPeriode;
        Vereinsart = 10;
        BeginnWJ = QDate(2024, 1, 1);
        EndeWJ = QDate(2024, 12, 31);
        druck = std::make_unique<TFrame_Sys_Drucken_1>();
        Frame_Sys_Drucken_1 = druck.get();
        ust = std::make_unique<TFrame_Buch_USt>();
        Frame_Buch_USt = ust.get();
        ust->CB_Jahr->addItem(QStringLiteral("2024"));
        ust->RB_Jaehrlich->setChecked(true);
    }
    ~UstUmgebung()
    {
        Frame_Buch_USt = nullptr;
        Frame_Sys_Drucken_1 = nullptr;
        ust.reset();
        druck.reset();
        dc.reset();
        Form_DataCon = nullptr;
    }
};

// Table, memos and the prepared form, as "Schritt 1" builds them.
void BM_UStVoranmeldungJahr(benchmark::State& state)
{
    UstUmgebung u;
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    const QString vorlage = QStringLiteral(KVR_VORLAGEN "/Buch_UST_Voranmeldung_2024.fr3");
    for (auto _ : state) {
        bericht.loadFromFile(vorlage);
        u.ust->UstKennzahlenOeffnen();
        u.ust->FormularKennzahlenSetzen();
        u.ust->FormularSummenSetzen();
        u.ust->FormularZeitraumSetzen();
        u.ust->FormularStammdatenSetzen(false);
        bericht.prepareReport();
        benchmark::DoNotOptimize(bericht.prepared());
    }
    state.SetItemsProcessed(state.iterations() * kBuchungen);
}
BENCHMARK(BM_UStVoranmeldungJahr)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto alt = setMessageService(std::make_unique<RecordingMessageService>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
