// What the rebuild adds to the row pass: the split totals, and the
// non-deductible depreciation per period, then once the copies of account,
// class, VAT-key, key-figure and income-statement attributes with the
// income-statement values of every row. Copies and values are one set
// statement over the whole table, each row joined with its booking and
// reference rows; the turnover keys to be split follow.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/text/Formats.h"

#include <QHash>

#include <functional>

namespace buch_berechnung_ergaenzen_detail {

// Sums of stored amounts, exact to four decimals.
QString summe(const QString& spalte)
{
    return QStringLiteral("sum(cast(round(%1 * 10000) as integer))").arg(spalte);
}

Money summenWert(const QVariant& v)
{
    return Money::fromRaw(v.toLongLong());
}

// The income-statement key that applies (expense side, overridden by the
// income side, key 880 always the expense key) and the values for the income
// statement: W gross and net, the W share of VAT as output or input tax;
// depreciation and disposals of current assets with their whole amount; key
// 880 with no gross value and minus its W VAT as net value. `neu` gives the
// value a copied column has after the copies of the same statement; `art`
// is the booking's kind.
QString euerWerte(const std::function<QString(const char*)>& neu, const QString& art)
{
    const QString steu = QStringLiteral("(%1 > 0 or %1 is not 0)").arg(neu("ust_steu_kz_id"));
    const QString vst = QStringLiteral("(%1 > 0 or %1 is not 0)").arg(neu("vst_steu_kz_id"));
    const QString k880 = QStringLiteral("%1 = 880").arg(neu("ust_schluessel_num"));
    const QString ust5 = QStringLiteral("(case when %1 then buch_betr_w - netto_w else euer_ust end)").arg(steu);
    const QString ustBerW = QStringLiteral("coalesce(ust_steuer_wert_ber_w, 0)");
    const QString vstBerW = QStringLiteral("coalesce(vst_steuer_wert_ber_w, 0)");
    const QString abgang = QStringLiteral("%1 = 'ANL_ABGANG_UMLAUFVERM'").arg(neu("gegenkto_sonderfunktion"));
    auto schluessel = [&](const char* aus, const char* ein, const QString& alt) {
        return QStringLiteral("case when %1 then %2 when buch_betr_ein_ges is not null and buch_betr_ein_ges <> 0 "
                              "then %3 when buch_betr_aus_ges is not null and buch_betr_aus_ges <> 0 then %2 "
                              "else %4 end")
            .arg(k880, neu(aus), neu(ein), alt);
    };
    return QStringLiteral("euerschluessel_id = ")
           + schluessel("euerschluessel_aus_id", "euerschluessel_ein_id", QStringLiteral("euerschluessel_id"))
           + QStringLiteral(", euerschluessel_num = ")
           + schluessel("euerschluessel_aus_num", "euerschluessel_ein_num", QStringLiteral("euerschluessel_num"))
           + QStringLiteral(", euerschluessel_bezeichnung_1 = ")
           + schluessel("euerschluessel_aus_bezeichnung_1", "euerschluessel_einn_bezeichnung_1",
                        QStringLiteral("euerschluessel_bezeichnung_1"))
           + QStringLiteral(", euer_ust = case when %1 then %2 when %3 then buch_betr_w - netto_w else euer_ust end")
                 .arg(k880, ustBerW, steu)
           + QStringLiteral(", euer_vst = case when %1 then %2 when %3 and (%4 = 0 or %4 is null) "
                            "then buch_betr_w - netto_w else euer_vst end")
                 .arg(k880, vstBerW, vst, ust5)
           + QStringLiteral(", ust_steuer_wert_ber_w = case when %1 then %2 else ust_steuer_wert_ber_w end")
                 .arg(k880, ustBerW)
           + QStringLiteral(", vst_steuer_wert_ber_w = case when %1 then %2 else vst_steuer_wert_ber_w end")
                 .arg(k880, vstBerW)
           + QStringLiteral(", euer_wert_brutto = case when %1 then buch_betr_ges when %2 then 0 "
                            "when %3 = 'Abschreibungen' then buch_betr_ges "
                            "when %3 <> 'Abschreibungen' then buch_betr_w else euer_wert_brutto end")
                 .arg(abgang, k880, art)
           + QStringLiteral(", euer_wert_netto = case when %1 then netto_ges when %2 then %3 * -1 + %4 * -1 "
                            "when %5 = 'Abschreibungen' then netto_ges "
                            "when %5 <> 'Abschreibungen' then netto_w else euer_wert_netto end")
                 .arg(abgang, k880, ustBerW, vstBerW, art);
}

} // namespace buch_berechnung_ergaenzen_detail

QHash<qint64, QString> TForm_Buch_Berechnung::SplittTexte()
{
    namespace d = buch_berechnung_ergaenzen_detail;
    TForm_DataCon& dc = *Form_DataCon;
    // The total counts the live parts; the mark reaches every part of the
    // split in the period, deleted ones too.
    dc.TabOeffnen(dc.Qu_Help,
                  QStringLiteral("select splitt_referenz as dis_splitt_referenz, %1 as sum_beitrag_eingabe "
                                 "from buchungen where geloescht = 2 and splitt_referenz not null and "
                                 "vereinsstamm_id = ? group by splitt_referenz")
                      .arg(d::summe(QStringLiteral("betrag_eingabe"))),
                  {AktVereinsstammID});
    QHash<qint64, QString> texte;
    for (; !dc.Qu_Help.eof(); dc.Qu_Help.next()) {
        const Money s = DezimalRunden(d::summenWert(dc.Qu_Help.field(1).value()), 2);
        texte.insert(dc.Qu_Help.field(0).toInt64(),
                     QStringLiteral("Gesamt: ") + formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), s));
    }
    dc.Qu_Help.close();
    return texte;
}

void TForm_Buch_Berechnung::AfaNichtAbzugsfaehigBuchen(qint64 vereinsstammId)
{
    namespace d = buch_berechnung_ergaenzen_detail;
    if (AnzahlVerBereiche < 2)
        return;
    TForm_DataCon& dc = *Form_DataCon;
    const QVariantList summen = dc.FDConnection.firstRow(
        QStringLiteral("select %1, %2 from buchungen inner join buchungen_statistik on buchungen.id = "
                       "buchungen_statistik.buchungen_id where buchungen.art = 'Abschreibungen' and "
                       "buchungen.vereinsstamm_id = ?")
            .arg(d::summe(QStringLiteral("buch_betr_w")), d::summe(QStringLiteral("buch_betr_ges"))),
        {vereinsstammId});
    if (summen.size() < 2 || summen[1].isNull())
        return;
    // Depreciation is negative: the value is the positive amount outside W.
    const Money ges = d::summenWert(summen[1]);
    const Money wert = DezimalRunden(summen[0].isNull() ? -ges : -(ges - d::summenWert(summen[0])), 2);

    const qint64 ertrag = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANL_NICHT_ABZF_AFA_ERT"));
    const qint64 aufwand = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANL_NICHT_ABZF_AFA_AUS"));
    const qint64 id = dc.GetTMPBuchungenID(GenerierteBuchungenZaehler);
    ++GenerierteBuchungenZaehler;

    Transaction t(dc.FDConnection);
    Dataset& q = dc.Qu_buchungen;
    dc.TabOeffnen(q, QStringLiteral("select * from buchungen where id = 0"));
    q.append();
    auto feld = [&q](const char* name, const QVariant& v) { q.fieldByName(QString::fromLatin1(name)).setValue(v); };
    feld("vereinsstamm_id", vereinsstammId);
    feld("zaehler_verein_per", 0);
    feld("id", id);
    feld("art", QStringLiteral("AnlagenEÜRNichtAbzugsfAfa"));
    feld("belegnummer", 999099);
    feld("datum", EndeWJ.toString(QStringLiteral("yyyy-MM-dd")));
    feld("betrag_eingabe", QVariant::fromValue(wert));
    feld("finkto_ktoplan_id", ertrag);
    feld("gegenkto_ktoplan_id", aufwand);
    feld("bemerkung", QStringLiteral("Nicht abzugsfähige AfA EÜR"));
    feld("prozent_i", 0);
    feld("prozent_v", 0);
    feld("prozent_z", 0);
    feld("prozent_w", 100);
    feld("mwst_beruecks_i", 0);
    feld("mwst_beruecks_v", 0);
    feld("mwst_beruecks_z", 0);
    feld("mwst_beruecks_w", 0);
    feld("vst_steuer_wert", 0);
    feld("bank_man_uebern", 1);
    feld("geloescht", 2);
    feld("erstell_zeit", currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    feld("erstell_user", QStringLiteral("automatisch über Anlagemodul generiert"));
    q.post();
    dc.Tabschreiben(q, true);

    dc.FDConnection.exec(QStringLiteral("insert into buchungen_statistik (buchungen_id, buch_betr_w, buch_betr_ges, "
                                        "buch_betr_aus_w, buch_betr_aus_ges, netto_w, netto_ges, netto_aus_w, "
                                        "netto_aus_ges) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {id, QVariant::fromValue(wert), QVariant::fromValue(wert), QVariant::fromValue(wert),
                          QVariant::fromValue(wert), QVariant::fromValue(wert), QVariant::fromValue(wert),
                          QVariant::fromValue(wert), QVariant::fromValue(wert)});
    t.commit();
}

void TForm_Buch_Berechnung::StatistikKontenErgaenzen()
{
    // One pass over the table: the account side of a row comes from its
    // booking (a row without one keeps its own), the VAT key, key figures
    // and income-statement keys are then looked up from those ids. A row
    // without key figure points at key figure 0 ("Nicht steuerpflichtig").
    static const char* const vomKonto[][2] = {
        {"finkto_ktoplan_id", "finkto"},          {"gegenkto_ktoplan_id", "gegenkto"},
        {"finkto_ktonummer", "f_nummer"},         {"finkto_ktobezeichnung", "f_bez"},
        {"finkto_sonderfunktion", "f_sonder"},    {"finkto_ktoklassen_id", "f_klasse"},
        {"gegenkto_ktonummer", "g_nummer"},       {"gegenkto_ktobezeichnung", "g_bez"},
        {"gegenkto_sonderfunktion", "g_sonder"},  {"gegenkto_ktoklassen_id", "g_klasse"},
        {"finkto_klassennummer", "fk_nummer"},    {"finkto_klasse_bez1", "fk_bez1"},
        {"finkto_klasse_bez2", "fk_bez2"},        {"gegenkto_klassennummer", "gk_nummer"},
        {"gegenkto_klasse_bez1", "gk_bez1"},      {"gegenkto_klasse_bez2", "gk_bez2"}};
    QString setzen;
    for (const auto& [spalte, quelle] : vomKonto)
        setzen += QStringLiteral("%1 = case when x.hat then x.%2 else %1 end, ")
                      .arg(QLatin1String(spalte), QLatin1String(quelle));
    namespace d = buch_berechnung_ergaenzen_detail;
    // A copied column's value after the copies, for the income-statement values.
    const auto neu = [](const char* spalte) {
        static const QHash<QString, QString> kopien = {
            {QStringLiteral("ust_steu_kz_id"), QStringLiteral("coalesce(x.steu, 0)")},
            {QStringLiteral("vst_steu_kz_id"), QStringLiteral("coalesce(x.vst, 0)")},
            {QStringLiteral("ust_schluessel_num"), QStringLiteral("x.m_schluessel")},
            {QStringLiteral("euerschluessel_aus_id"), QStringLiteral("x.ausg")},
            {QStringLiteral("euerschluessel_ein_id"), QStringLiteral("x.einn")},
            {QStringLiteral("euerschluessel_aus_num"), QStringLiteral("x.aus_num")},
            {QStringLiteral("euerschluessel_ein_num"), QStringLiteral("x.ein_num")},
            {QStringLiteral("euerschluessel_aus_bezeichnung_1"), QStringLiteral("x.aus_bez")},
            {QStringLiteral("euerschluessel_einn_bezeichnung_1"), QStringLiteral("x.ein_bez")},
            {QStringLiteral("gegenkto_sonderfunktion"),
             QStringLiteral("(case when x.hat then x.g_sonder else gegenkto_sonderfunktion end)")}};
        const QString name = QString::fromLatin1(spalte);
        return kopien.value(name, name);
    };
    // The booking's value where the row has a booking, else the row's own.
    auto gebucht = [](const char* buchung, const char* zeile) {
        return QStringLiteral("case when b.id is not null then %1 else s.%2 end")
            .arg(QLatin1String(buchung), QLatin1String(zeile));
    };
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update buchungen_statistik set ") + setzen
        + QStringLiteral(
            "ust_schluessel_id = x.schluessel, euerschluessel_ein_id = x.einn, euerschluessel_aus_id = x.ausg, "
            "ust_bem_kz_id = coalesce(x.bem, 0), ust_steu_kz_id = coalesce(x.steu, 0), "
            "vst_steu_kz_id = coalesce(x.vst, 0), "
            "ust_schluessel_num = x.m_schluessel, ust_schluessel_bezeichnung = x.m_bez, "
            "ust_schluessel_datev = x.m_datev, "
            "ust_bem_kz_num = x.bem_num, ust_bem_kz_bezeichnung = x.bem_bez, "
            "ust_steu_kz_num = x.steu_num, ust_steu_kz_bezeichnung = x.steu_bez, "
            "vst_steu_kz_num = x.vst_num, vst_steu_kz_bezeichnung = x.vst_bez, ust_auto_prozent = x.auto, "
            "ust_bem_vst_steu_num = cast(x.bem_num as text) || cast(x.vst_num as text), "
            "euerschluessel_ein_num = x.ein_num, euerschluessel_einn_bezeichnung_1 = x.ein_bez, "
            "euerschluessel_aus_num = x.aus_num, euerschluessel_aus_bezeichnung_1 = x.aus_bez, ")
        + d::euerWerte(neu, QStringLiteral("x.art"))
        + QStringLiteral(
            " from (select i.*, m.schluessel as m_schluessel, m.bezeichnung as m_bez, m.datev_vorhanden as m_datev, "
            "k1.kennzahl as bem_num, k1.bezeichnung as bem_bez, k1.automatik_prozent as auto, "
            "k2.kennzahl as steu_num, k2.bezeichnung as steu_bez, k3.kennzahl as vst_num, k3.bezeichnung as vst_bez, "
            "e1.kurznr as ein_num, e1.bezeichnung as ein_bez, e2.kurznr as aus_num, e2.bezeichnung as aus_bez "
            "from (select s.rowid as zeile, b.id is not null as hat, b.art as art, b.finkto_ktoplan_id as finkto, "
            "b.gegenkto_ktoplan_id as gegenkto, ")
        + gebucht("b.mwstschluessel_id", "ust_schluessel_id") + QStringLiteral(" as schluessel, ")
        + gebucht("b.ust_bemess_mwstkennzahlen_id", "ust_bem_kz_id") + QStringLiteral(" as bem, ")
        + gebucht("b.ust_steuer_mwstkennzahlen_id", "ust_steu_kz_id") + QStringLiteral(" as steu, ")
        + gebucht("b.vst_steuer_mwstlennzahlen_id", "vst_steu_kz_id") + QStringLiteral(" as vst, ")
        + gebucht("g.einn_euerschluessel_id", "euerschluessel_ein_id") + QStringLiteral(" as einn, ")
        + gebucht("g.ausg_euerschluessel_id", "euerschluessel_aus_id") + QStringLiteral(" as ausg, ")
        + QStringLiteral(
            "f.ktonummer as f_nummer, f.ktobezeichnung as f_bez, f.sonderfunktion as f_sonder, "
            "f.kontenklassen_id as f_klasse, g.ktonummer as g_nummer, g.ktobezeichnung as g_bez, "
            "g.sonderfunktion as g_sonder, g.kontenklassen_id as g_klasse, fk.klassennummer as fk_nummer, "
            "fk.klasse_bez1 as fk_bez1, fk.klasse_bez2 as fk_bez2, gk.klassennummer as gk_nummer, "
            "gk.klasse_bez1 as gk_bez1, gk.klasse_bez2 as gk_bez2 "
            "from buchungen_statistik s left join buchungen b on b.id = s.buchungen_id "
            "left join ktoplan f on f.id = b.finkto_ktoplan_id left join ktoplan g on g.id = b.gegenkto_ktoplan_id "
            "left join kontenklassen fk on fk.id = f.kontenklassen_id "
            "left join kontenklassen gk on gk.id = g.kontenklassen_id) i "
            "left join mwstschluessel m on m.id = i.schluessel "
            "left join mwstkennzahlen k1 on k1.id = coalesce(i.bem, 0) "
            "left join mwstkennzahlen k2 on k2.id = coalesce(i.steu, 0) "
            "left join mwstkennzahlen k3 on k3.id = coalesce(i.vst, 0) "
            "left join euerschluessel e1 on e1.id = i.einn left join euerschluessel e2 on e2.id = i.ausg) x "
            "where buchungen_statistik.rowid = x.zeile"));
}

void TForm_Buch_Berechnung::StatistikEuerErgaenzen()
{
    Database& db = Form_DataCon->FDConnection;
    // Turnover to be split: first to the not VAT-liable turnover, then,
    // where it carries W output VAT, to the VAT-liable turnover.
    auto umsatzSchluessel = [&](const QString& ziel, const QString& von, const QString& bedingung) {
        const QString ref = QStringLiteral("(select %1 from euerschluessel where euer_sonderfunktion = '%2' limit 1)");
        db.exec(QStringLiteral("update buchungen_statistik set euerschluessel_id = %1, euerschluessel_num = %2, "
                               "euerschluessel_bezeichnung_1 = %3 where euerschluessel_id in "
                               "(select id from euerschluessel where euer_sonderfunktion = '%4')%5")
                    .arg(ref.arg(QStringLiteral("id"), ziel), ref.arg(QStringLiteral("kurznr"), ziel),
                         ref.arg(QStringLiteral("bezeichnung"), ziel), von, bedingung));
    };
    umsatzSchluessel(QStringLiteral("UMSATZ_NICHT_ST_PFLICHTIG"), QStringLiteral("UMSATZ_AUFTEILEN"), QString());
    umsatzSchluessel(QStringLiteral("UMSATZ_ST_PFLICHTIG"), QStringLiteral("UMSATZ_NICHT_ST_PFLICHTIG"),
                     QStringLiteral(" and euer_ust is not null and euer_ust <> 0"));
}
