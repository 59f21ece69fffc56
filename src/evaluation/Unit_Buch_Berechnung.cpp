// The statistics rebuild: period list, period passes and the row pass.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

TForm_Buch_Berechnung* Form_Buch_Berechnung = nullptr;

namespace buch_berechnung_detail {

// Makes the period current again when the rebuild ends, whichever way it
// ends: later bookings must never go to a period the rebuild visited.
class PeriodenWaechter {
public:
    PeriodenWaechter() : m_periode(AktVereinsstammID) {}
    ~PeriodenWaechter()
    {
        if (AktVereinsstammID == m_periode || !Form_DataCon)
            return;
        try {
            AktVereinsstammID = m_periode;
            Form_DataCon->VariablenSetzen(m_periode, false);
        } catch (...) {
            // The period existed when the rebuild began; a failure to read it
            // again cannot be reported from here.
        }
    }
    PeriodenWaechter(const PeriodenWaechter&) = delete;
    PeriodenWaechter& operator=(const PeriodenWaechter&) = delete;

private:
    qint64 m_periode;
};

// Empties the statistics without zeroing the freed pages first: the engine's
// secure delete (on in the system's SQLite) would copy every page of the
// table into the journal and write it back as zeros, yet the rows are only
// derived from the bookings, which stay. The previous setting is restored.
void statistikLeeren(Database& db)
{
    // The setting reads as 0, 1 or 2 but is set back by name: a 2 would be
    // taken as "on".
    const int vorher = db.scalar(QStringLiteral("pragma secure_delete")).toInt();
    const QString zurueck = QStringLiteral("pragma secure_delete = ")
                            + (vorher == 2 ? QStringLiteral("fast") : QString::number(vorher));
    db.exec(QStringLiteral("pragma secure_delete = fast"));
    try {
        db.exec(QStringLiteral("delete from buchungen_statistik"));
    } catch (...) {
        db.exec(zurueck);
        throw;
    }
    db.exec(zurueck);
}

void periodeSetzen(qint64 periode)
{
    AktVereinsstammID = periode;
    Form_DataCon->VariablenSetzen(periode, false);
}

// The booking columns the row pass reads, in this order.
const QString kZeilenAuswahl = QStringLiteral(
    "select id, art, betrag_eingabe, ust_bemess_wert, ust_steuer_wert, vst_steuer_wert, prozent_i, prozent_v, "
    "prozent_z, prozent_w, kst5proz, multiplikator_ust, ust_0_bereich_100, mwst_einnahme_ausgabe, brutto_netto, "
    "mwst_beruecks_i, mwst_beruecks_v, mwst_beruecks_z, mwst_beruecks_w, splitt_referenz, %1 from buchungen "
    "where vereinsstamm_id = ?");

} // namespace buch_berechnung_detail

TForm_Buch_Berechnung::TForm_Buch_Berechnung()
    : Qu_B(Form_DataCon->FDConnection, QStringLiteral("Qu_B")),
      Qu_BS(Form_DataCon->FDConnection, QStringLiteral("Qu_BS"))
{
    Qu_B.setSql(QStringLiteral("select * from buchungen"));
    Qu_BS.setSql(QStringLiteral("select * from buchungen_statistik"));
}

QList<qint64> TForm_Buch_Berechnung::StatistikPerioden()
{
    QList<qint64> perioden{AktVereinsstammID};
    const qint64 vorher = Form_DataCon->GetVorperioden_ID_Vereinstamm(AktVereinsstammID);
    if (vorher >= 0)
        perioden << vorher;
    if (EndeWJ.month() != 12) {
        const qint64 nachher = Form_DataCon->GetNachperioden_ID_Vereinstamm(AktVereinsstammID);
        if (nachher >= 0)
            perioden << nachher;
    }
    return perioden;
}

void TForm_Buch_Berechnung::buchungen_statistik_aufbereiten()
{
    namespace d = buch_berechnung_detail;
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    const d::PeriodenWaechter waechter;
    const QList<qint64> perioden = StatistikPerioden();

    d::statistikLeeren(db);
    for (const qint64 periode : perioden) {
        d::periodeSetzen(periode);
        Transaction t(db);
        periodeAufbereiten(periode);
        t.commit();
    }
    d::periodeSetzen(perioden.first());

    const qint64 anlagenkonto = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANLAGENKONTO"));
    if (anlagenkonto > 0)
        dc.FloatFinKoTotBerechnenSetzenNachDatum(anlagenkonto);
}

void TForm_Buch_Berechnung::periodeAufbereiten(qint64 periode)
{
    // The generation copies the purchases with their VAT fields; every other
    // booking is completed after it, in the same write as its balance.
    AnlagenkaeufeVervollstaendigen();
    AfaBuchungenUebernehmen();
    BuchungenUndSaldenVervollstaendigen();
    StatistikZeilenSchreiben();
    AfaNichtAbzugsfaehigBuchen(periode);
}

void TForm_Buch_Berechnung::StatistikZeilenSchreiben()
{
    namespace d = buch_berechnung_detail;
    Database& db = Form_DataCon->FDConnection;
    Transaction t(db);

    StatistikZeilenSchreiber schreiber(db);
    PreparedStatement prozente(db, QStringLiteral("update buchungen set prozent_i = ?, prozent_v = ?, "
                                                  "prozent_z = ?, prozent_w = ? where id = ?"));
    PreparedStatement prozenteLeeren(db, QStringLiteral("update buchungen set prozent_i = 0, prozent_v = 0, "
                                                        "prozent_w = 0, prozent_z = 0, kst5proz = 0 where id = ?"));

    const QHash<qint64, QString> splittTexte = SplittTexte();

    // The bookings are read straight from the engine: a pass reads every
    // booking of the period once.
    PreparedStatement lesen(db, d::kZeilenAuswahl.arg(StatistikZeilenSchreiber::kBuchungsSpalten));
    lesen.bind(1, AktVereinsstammID);

    const int modus = AnzahlVerBereiche;
    SplitBuchung b;
    StatistikZeile z;
    StatistikZeilenSchreiber::Buchung gebucht;
    std::optional<AfaProzente> afa;
    while (lesen.next()) {
        b.id = lesen.toInt64(0);
        b.art = Field::toString(lesen.value(1));
        b.betrag_eingabe = lesen.toMoney(2);
        b.ust_bemess_wert = lesen.toMoney(3);
        b.ust_steuer_wert = lesen.toMoney(4);
        b.vst_steuer_wert = lesen.toMoney(5);
        b.prozent_i = lesen.toMoney(6);
        b.prozent_v = lesen.toMoney(7);
        b.prozent_z = lesen.toMoney(8);
        b.prozent_w = lesen.toMoney(9);
        b.kst5proz = lesen.toMoney(10);
        b.multiplikator_ust = lesen.toInt64(11);
        b.ust_0_bereich_100 = lesen.toInt64(12);
        b.mwst_einnahme_ausgabe = lesen.toInt64(13);
        b.brutto_netto = lesen.toInt64(14);
        b.mwst_beruecks_i = lesen.toInt64(15);
        b.mwst_beruecks_v = lesen.toInt64(16);
        b.mwst_beruecks_z = lesen.toInt64(17);
        b.mwst_beruecks_w = lesen.toInt64(18);

        ZeileFuellen(b, modus, z, afa);

        // A split is found by its reference as the engine stores a number.
        const QString* splittText = nullptr;
        const QVariant referenz = lesen.value(19);
        if (referenz.typeId() == QMetaType::LongLong) {
            const auto text = splittTexte.constFind(referenz.toLongLong());
            if (text != splittTexte.constEnd())
                splittText = &text.value();
        }
        gebucht.id = b.id;
        for (size_t i = 0; i < gebucht.spalten.size(); ++i)
            gebucht.spalten[i] = lesen.value(20 + static_cast<int>(i));
        schreiber.schreiben(gebucht, z, splittText);

        if (afa) {
            if (afa->kst5Leeren) {
                prozenteLeeren.bind(1, b.id);
                prozenteLeeren.exec();
            } else {
                prozente.bind(1, afa->i.toDouble());
                prozente.bind(2, afa->v.toDouble());
                prozente.bind(3, afa->z.toDouble());
                prozente.bind(4, afa->w.toDouble());
                prozente.bind(5, b.id);
                prozente.exec();
            }
        }
    }
    t.commit();
}

