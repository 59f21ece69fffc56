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

Money betragVon(Dataset& q, int spalte)
{
    const Field f = q.field(spalte);
    return f.isNull() ? Money() : f.toMoney();
}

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

    db.exec(QStringLiteral("delete from buchungen_statistik"));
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
    BuchungenVervollstaendigen();
    AfaBuchungenUebernehmen();
    Form_DataCon->FloatFinKoTotBerechnenSetzenGesamt();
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

    Qu_B.close();
    Qu_B.setSql(d::kZeilenAuswahl.arg(StatistikZeilenSchreiber::kBuchungsSpalten));
    Qu_B.setParams({AktVereinsstammID});
    Qu_B.setUnidirectional(true);
    Qu_B.open();

    const int modus = AnzahlVerBereiche;
    SplitBuchung b;
    StatistikZeile z;
    StatistikZeilenSchreiber::Buchung gebucht;
    std::optional<AfaProzente> afa;
    for (; !Qu_B.eof(); Qu_B.next()) {
        b.id = Qu_B.field(0).toInt64();
        b.art = Qu_B.field(1).toString();
        b.betrag_eingabe = d::betragVon(Qu_B, 2);
        b.ust_bemess_wert = d::betragVon(Qu_B, 3);
        b.ust_steuer_wert = d::betragVon(Qu_B, 4);
        b.vst_steuer_wert = d::betragVon(Qu_B, 5);
        b.prozent_i = d::betragVon(Qu_B, 6);
        b.prozent_v = d::betragVon(Qu_B, 7);
        b.prozent_z = d::betragVon(Qu_B, 8);
        b.prozent_w = d::betragVon(Qu_B, 9);
        b.kst5proz = d::betragVon(Qu_B, 10);
        b.multiplikator_ust = Qu_B.field(11).toInt64();
        b.ust_0_bereich_100 = Qu_B.field(12).toInt64();
        b.mwst_einnahme_ausgabe = Qu_B.field(13).toInt64();
        b.brutto_netto = Qu_B.field(14).toInt64();
        b.mwst_beruecks_i = Qu_B.field(15).toInt64();
        b.mwst_beruecks_v = Qu_B.field(16).toInt64();
        b.mwst_beruecks_z = Qu_B.field(17).toInt64();
        b.mwst_beruecks_w = Qu_B.field(18).toInt64();

        ZeileFuellen(b, modus, z, afa);

        // A split is found by its reference as the engine stores a number.
        const QString* splittText = nullptr;
        const Field referenz = Qu_B.field(19);
        if (referenz.value().typeId() == QMetaType::LongLong) {
            const auto text = splittTexte.constFind(referenz.toInt64());
            if (text != splittTexte.constEnd())
                splittText = &text.value();
        }
        gebucht.id = b.id;
        for (size_t i = 0; i < gebucht.spalten.size(); ++i)
            gebucht.spalten[i] = Qu_B.field(20 + static_cast<int>(i)).value();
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
    Qu_B.close();
    Qu_B.setUnidirectional(false);
    Qu_B.setParams({});
    t.commit();
}

