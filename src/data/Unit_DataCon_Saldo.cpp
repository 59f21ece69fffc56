#include "data/Unit_DataCon.h"

#include "data/Unit_DataVar.h"

#include <optional>
#include <utility>
#include <vector>

namespace datacon_saldo_detail {

const QString kAuswahl = QStringLiteral("select rowid as zeilennr, betrag_eingabe, betrag_gesamt_linie from buchungen "
                                        "where finkto_ktoplan_id = ? and geloescht = 2 and ");

// The kinds a treasurer enters on the booking screen.
const QString kErfassteArten = QStringLiteral(
    "(art = 'Finanzkonteneröffnung' or art = 'Finanzkontenumbuchung' or art = 'Sachkontenbuchung' or "
    "art = 'Anlagenkauf')");

// The same and the bookings generated from the assets; named with the
// table, as the rebuild reads them joined with the VAT keys.
const QString kAlleArten = QStringLiteral(
    "(buchungen.art = 'Finanzkonteneröffnung' or buchungen.art = 'Finanzkontenumbuchung' or "
    "buchungen.art = 'Sachkontenbuchung' or buchungen.art = 'Anlagenkauf' or buchungen.art = 'Abschreibungen' or "
    "buchungen.art = 'Analgenperiodeneroeffnung' or buchungen.art = 'Anlagenzugang')");

const QString kNachDatum = QStringLiteral(" order by haupt_sort_kennz, datum, belegnummer, id");
const QString kNachBeleg = QStringLiteral(" order by haupt_sort_kennz, belegnummer, datum, id");

// Adds up the lines of the open query from the first one and writes every
// running balance that differs from the stored one, all in one transaction
// with one prepared statement. FinKontoSaldo takes the final balance once
// the balances are written.
void saldenSchreiben(TForm_DataCon& dc)
{
    Dataset& q = dc.Qu_Help;
    std::vector<std::pair<qint64, Money>> aenderungen;
    Money saldo;
    for (q.first(); !q.eof(); q.next()) {
        saldo += q.fieldByName(QStringLiteral("betrag_eingabe")).toMoney();
        const Field gespeichert = q.fieldByName(QStringLiteral("betrag_gesamt_linie"));
        if (gespeichert.isNull() || gespeichert.toMoney() != saldo)
            aenderungen.emplace_back(q.fieldByName(QStringLiteral("zeilennr")).toInt64(), saldo);
    }
    dc.Tabschreiben(q, true);
    if (!aenderungen.empty()) {
        Transaction t(dc.FDConnection);
        const QString sql = QStringLiteral("update buchungen set betrag_gesamt_linie = ? where rowid = ?");
        for (const auto& [zeile, betrag] : aenderungen)
            dc.FDConnection.exec(sql, {QVariant::fromValue(betrag), zeile});
        t.commit();
    }
    FinKontoSaldo = saldo;
}

} // namespace datacon_saldo_detail

void TForm_DataCon::FloatFinKoTotBerechnenSetzen(qint64 Int64FinKtoId, bool Bo_CheckBefore)
{
    namespace d = datacon_saldo_detail;
    const QString folge = SortFinkto == 2 ? d::kNachBeleg : d::kNachDatum;
    if (Bo_CheckBefore) {
        // Only the account's last line is read: when its stored balance is
        // where the booking screen expects, every line before it is too.
        QString rueckwaerts = folge;
        rueckwaerts.replace(QStringLiteral(","), QStringLiteral(" desc,"));
        const QVariantList letzte = FDConnection.firstRow(
            QStringLiteral("select betrag_gesamt_linie from buchungen where finkto_ktoplan_id = ? and geloescht = 2 "
                           "and ")
                + d::kErfassteArten + rueckwaerts + QStringLiteral(" desc limit 1"),
            {Int64FinKtoId});
        if (!letzte.isEmpty()
            && (letzte[0].isNull() ? Money() : Money::fromDouble(letzte[0].toDouble(), Rounding::HalfAwayFromZero))
                == FinKontoSaldo)
            return;
    }
    TabOeffnen(Qu_Help, d::kAuswahl + d::kErfassteArten + folge, {Int64FinKtoId});
    d::saldenSchreiben(*this);
}

void TForm_DataCon::FloatFinKoTotBerechnenSetzenNachDatum(qint64 Int64FinKtoId)
{
    namespace d = datacon_saldo_detail;
    FinKontoSaldo = Money();
    TabOeffnen(Qu_Help, d::kAuswahl + d::kAlleArten + d::kNachDatum, {Int64FinKtoId});
    d::saldenSchreiben(*this);
}

const QString GesamtSaldoRechner::kLinien = QStringLiteral("buchungen.geloescht = 2 and ") + datacon_saldo_detail::kAlleArten;
const QString GesamtSaldoRechner::kReihenfolge = QStringLiteral(
    "buchungen.finkto_ktoplan_id, buchungen.haupt_sort_kennz, buchungen.datum, buchungen.belegnummer, buchungen.id");

GesamtSaldoRechner::Linie GesamtSaldoRechner::linie(const PreparedStatement& q, int konto, int betrag,
                                                     int gespeichert)
{
    Linie l;
    l.kontoArt = q.kind(konto);
    l.betragArt = q.kind(betrag);
    l.saldoArt = q.kind(gespeichert);
    if (l.kontoArt == StoredValue::Kind::Integer)
        l.konto = q.toInt64(konto);
    if (l.betragArt == StoredValue::Kind::Real)
        l.betrag = q.toDouble(betrag);
    if (l.saldoArt == StoredValue::Kind::Real)
        l.saldo = q.toDouble(gespeichert);
    return l;
}

bool GesamtSaldoRechner::addieren(const Linie& l)
{
    // Beyond 2^52 a double has no fraction the engine would round.
    constexpr double kGanzzahlig = 4503599627370496.0;
    const bool plain = l.kontoArt == StoredValue::Kind::Integer && l.betragArt == StoredValue::Kind::Real
                       && (l.saldoArt == StoredValue::Kind::Null || l.saldoArt == StoredValue::Kind::Real);
    const double r = plain ? l.betrag * 10000.0 : 0.0;
    if (!plain || r < -kGanzzahlig || r > kGanzzahlig)
        return false;
    const qint64 teil = static_cast<qint64>(r + (r < 0 ? -0.5 : 0.5));
    if (m_erste || l.konto != m_konto) {
        m_konto = l.konto;
        m_summe = 0;
        m_erste = false;
    }
    if (__builtin_add_overflow(m_summe, teil, &m_summe))
        return false;
    const double saldo = static_cast<double>(m_summe) / 10000.0;
    if (l.saldoArt == StoredValue::Kind::Null || l.saldo != saldo)
        neu = saldo;
    else
        neu.reset();
    return true;
}

void GesamtSaldoRechner::imSqlSetzen(Database& db, qint64 periode)
{
    db.exec(QStringLiteral("update buchungen set betrag_gesamt_linie = x.saldo from (select rowid as zeile, "
                           "sum(cast(round(betrag_eingabe * 10000) as integer)) over (partition by finkto_ktoplan_id "
                           "order by %1 rows unbounded preceding) / 10000.0 as saldo from buchungen where "
                           "finkto_ktoplan_id in (select finkto_ktoplan_id from buchungen where vereinsstamm_id = ?) "
                           "and %2) x where buchungen.rowid = x.zeile and buchungen.betrag_gesamt_linie is not x.saldo")
                .arg(kReihenfolge, kLinien),
            {periode});
}

void TForm_DataCon::FloatFinKoTotBerechnenSetzenGesamt()
{
    // Every account the period's bookings use: the running sum over each
    // account's lines in date order, added up exactly in ten-thousandths;
    // only lines whose stored balance differs are written.
    std::vector<std::pair<qint64, double>> aenderungen;
    {
        PreparedStatement q(FDConnection,
                            QStringLiteral("select rowid, finkto_ktoplan_id, betrag_eingabe, betrag_gesamt_linie "
                                           "from buchungen where finkto_ktoplan_id in (select finkto_ktoplan_id "
                                           "from buchungen where vereinsstamm_id = ?) and %1 order by %2")
                                .arg(GesamtSaldoRechner::kLinien, GesamtSaldoRechner::kReihenfolge));
        q.bind(1, AktVereinsstammID);
        GesamtSaldoRechner rechner;
        while (q.next()) {
            if (!rechner.addieren(GesamtSaldoRechner::linie(q, 1, 2, 3))) {
                q.reset();
                GesamtSaldoRechner::imSqlSetzen(FDConnection, AktVereinsstammID);
                return;
            }
            if (rechner.neu)
                aenderungen.emplace_back(q.toInt64(0), *rechner.neu);
        }
    }
    Transaction t(FDConnection);
    PreparedStatement schreiben(FDConnection,
                                QStringLiteral("update buchungen set betrag_gesamt_linie = ? where rowid = ?"));
    for (const auto& [zeile, saldo] : aenderungen) {
        schreiben.bind(1, saldo);
        schreiben.bind(2, zeile);
        schreiben.exec();
    }
    t.commit();
}

void TForm_DataCon::StatusFinanzKonto_nachtragen()
{
    // A financial account counts as opened once any booking of the period
    // names it, deleted ones included.
    Transaction t(FDConnection);
    FDConnection.exec(QStringLiteral("update ktoplan set status_finkto = '' where vereinsstamm_id = ?"),
                      {AktVereinsstammID});
    FDConnection.exec(
        QStringLiteral("update ktoplan set status_finkto = case when exists (select 1 from buchungen "
                       "where buchungen.vereinsstamm_id = ? and buchungen.finkto_ktoplan_id = ktoplan.id) "
                       "then 'eröffnet' else 'nicht eröffnet' end "
                       "where ktoplan.vereinsstamm_id = ? and exists (select 1 from kontenklassen "
                       "where kontenklassen.id = ktoplan.kontenklassen_id and kontenklassen.finanzkto = 1)"),
        {AktVereinsstammID, AktVereinsstammID});
    t.commit();
}

void TForm_DataCon::EigenerKtoPlanNachtragen()
{
    // Both sides of every booking of the period, deleted ones included; a
    // marker once set stays.
    FDConnection.exec(QStringLiteral("update ktoplan set eigener_plan = 1 "
                                     "where (eigener_plan is null or eigener_plan <> 1) and "
                                     "(id in (select finkto_ktoplan_id from buchungen where vereinsstamm_id = ?) or "
                                     "id in (select gegenkto_ktoplan_id from buchungen where vereinsstamm_id = ?))"),
                      {AktVereinsstammID, AktVereinsstammID});
}
